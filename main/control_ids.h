#pragma once
// The control IDs of the main window. Automation and the window tests find
// the controls by these: a control added later takes the next free ID, so
// that the others keep theirs.

namespace main_window {

enum ControlId : int {
    kLabel11 = 101, kLabel12, kLabel13, kLabel14,
    kGroupBox1, kGtaDir,
    kGroupBox2, kGroupBox3,
    kLabel1, kLabel2, kLabel3, kLabel4, kLabel5, kLabel6, kLabel7, kLabel8, kLabel9, kLabel10,
    kX, kY, kZ, kAngle, kCarId, kColor1, kColor2, kAlarm, kDoorLock, kButton1,
    kGroupBox4, kButton2,
    kGroupBox5, kButton3,
    kBitBtn1,
    kBrowseButton,  // the button inside the folder field
    kFromGame,      // takes the place from the running game
    kCarName,       // the model name beside the vehicle ID
    kNearby,        // the car may appear near the player
    kOpenList,      // opens the list of the placed cars
    kAngleDegrees,  // the heading the game gives the car, beside the angle
    kLanguageSwitch,  // speaks the other language
    kAlways,        // the car may appear whatever the count of parked cars (in the saves)
};

// The window class of the main window.
inline constexpr wchar_t kFormClass[] = L"TForm1";

}  // namespace main_window
