#pragma once
// The program's version, defined here once for the code and the resources.

#define PARQUELL_VERSION_MAJOR 0
#define PARQUELL_VERSION_MINOR 1
#define PARQUELL_VERSION_TEXT "0.1"
#define PARQUELL_VERSION_WTEXT L"0.1"

// Resource IDs. The icon has the lowest, so that the shell shows it for the exe.
#define IDI_PARQUELL 1
