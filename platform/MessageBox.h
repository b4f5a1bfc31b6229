#pragma once

#include <functional>
#include <string_view>

// The one way Tarvik shows a message box (OK button, warning icon, the executable's name as caption).
// The window installs the real box; tests install a recorder, so that no modal box can hang them.
using MessageBoxHandler = std::function<void(std::string_view strCp1251)>;

void ShowMessageBox(std::string_view strCp1251);
// Returns the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
