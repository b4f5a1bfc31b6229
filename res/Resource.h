#pragma once

// Icons and the string table, built in as Qt resources from res/.
inline constexpr char IDI_APP_ICON[] = ":/res/app.svg";
inline constexpr char IDI_FOLDER_ICON[] = ":/res/folder.svg";

inline constexpr char IDS_ABOUT_MENU[] = "&About Tarvik...";
inline constexpr char IDS_SOCKETS_FAILED[] = "Windows sockets initialization failed.";
