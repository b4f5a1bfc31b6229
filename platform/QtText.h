#pragma once

#include <string>
#include <string_view>

#include <QString>

// Every text crosses into and out of Qt here.
QString Cp1251ToQString(std::string_view strCp1251);
std::string QStringToCp1251(const QString& str);
