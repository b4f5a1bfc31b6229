/*
 * Routes every message to one process-wide handler, kept in a function-local static. While no
 * handler is installed, the text is written as UTF-8 to standard error instead.
 */
#include "platform/MessageBox.h"

#include <iostream>
#include <utility>

#include "platform/Codepage.h"

namespace
{

MessageBoxHandler& CurrentHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

void ShowMessageBox(std::string_view strCp1251)
{
    if (const auto& handler = CurrentHandler())
        handler(strCp1251);
    else
        std::cerr << Cp1251ToUtf8(strCp1251) << '\n';
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}
