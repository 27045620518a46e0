#pragma once
// The control IDs and the window class of the list window. Automation and
// the window tests find the controls by these: a control added later takes
// the next free ID, so that the others keep theirs.

namespace list_window {

enum ListControlId : int {
    kCarRows = 201,
    kRemoveCars, kToFields, kReplaceCar, kSwitchInGame, kCloseList,
    kCarCount, kSavegameNote,
    kOpenSaves,
    kOpenMap,
    kSwitchAlways,  // ticks or unticks «Всегда» of the selected rows
};

inline constexpr wchar_t kCarListClass[] = L"ParquellCarList";

}  // namespace list_window
