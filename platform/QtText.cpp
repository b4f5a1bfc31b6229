/*
 * Converts Windows-1251 bytes to QString as one UTF-16 unit per byte. The way back goes through
 * UTF-8 and the shared Windows-1251 converter.
 */
#include "platform/QtText.h"

#include "platform/Codepage.h"

QString Cp1251ToQString(std::string_view strCp1251)
{
    QString str(static_cast<qsizetype>(strCp1251.size()), Qt::Uninitialized);
    QChar* pOut = str.data();
    for (const char c : strCp1251)
        *pOut++ = QChar(static_cast<char16_t>(Cp1251ToCodePoint(static_cast<unsigned char>(c))));
    return str;
}

std::string QStringToCp1251(const QString& str)
{
    const QByteArray utf8 = str.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
