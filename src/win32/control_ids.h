// Command and control identifiers of Kestrova's windows. The end-to-end tests
// drive the program through them, so they are plain constants and nothing else.
#pragma once

namespace kestrova::win32::ids {

// Main window: frames, containers, labels, fields and buttons.
inline constexpr int kFrame2 = 100;
inline constexpr int kPicture1 = 101;
inline constexpr int kFrame3 = 102;
inline constexpr int kPicture2 = 103;
inline constexpr int kMap = 110;
inline constexpr int kMapname = 111;
inline constexpr int kLabel2 = 112;
inline constexpr int kMaxplayers = 113;
inline constexpr int kLabel1 = 114;
inline constexpr int kPassword = 115;
inline constexpr int kCommand1 = 116;
inline constexpr int kLabel4 = 120;
inline constexpr int kIptoconnect = 121;
inline constexpr int kLabel5 = 122;
inline constexpr int kIpport = 123;
inline constexpr int kLabel6 = 124;
inline constexpr int kPasswordjoin = 125;
inline constexpr int kCommand6 = 126;

// Main window menu items.
inline constexpr int kSavecreatemenu = 200;
inline constexpr int kSavegetmenu = 201;
inline constexpr int kIPXmenu = 202;
inline constexpr int kJoystickmenu = 203;
inline constexpr int kUsingdialupmenu = 204;
inline constexpr int kLoggingmenu = 205;
inline constexpr int kDisplayip = 206;
inline constexpr int kMapcycle = 207;
inline constexpr int kScreenname = 208;
inline constexpr int kAboutbox = 209;
inline constexpr int kFindlanmenu = 210;  // "Find LAN Servers..."
inline constexpr int kSavedmenu = 211;    // "Saved Servers..."
inline constexpr int kLangamemenu = 212;  // "LAN Game Only"
inline constexpr int kRecentmenu = 213;   // "Recent Servers..."

// Item arrays: every item of an array has the array's command; the menu tells
// the window the chosen item's position (MNS_NOTIFYBYPOS).
inline constexpr int kLoadcreate = 20000;
inline constexpr int kLoadjoin = 20001;

// Map-cycle editor window.
inline constexpr int kEditPicture1 = 300;
inline constexpr int kEditFrame1 = 301;
inline constexpr int kEditFrame2 = 302;
inline constexpr int kEditList1 = 303;
inline constexpr int kEditList2 = 304;
inline constexpr int kEditCommand1 = 310;  // "Add ->"
inline constexpr int kEditCommand6 = 311;  // "Add All ->"
inline constexpr int kEditCommand2 = 312;  // "<- Remove"
inline constexpr int kEditCommand3 = 313;  // "<- Remove All"
inline constexpr int kEditCommand4 = 314;  // "Ok"
inline constexpr int kEditCommand5 = 315;  // "Cancel"

// The dialog "LAN Servers": OK and Cancel are the dialog's own commands, as
// Enter and Esc give them.
inline constexpr int kLanOk = 1;      // IDOK
inline constexpr int kLanCancel = 2;  // IDCANCEL
inline constexpr int kLanRefresh = 400;
inline constexpr int kLanServerList = 401;
inline constexpr int kLanStatus = 402;
inline constexpr int kLanEveryAddress = 403;  // "Also ask every address of this network"
inline constexpr int kLanPlayerList = 410;
inline constexpr int kLanPlayersStatus = 411;  // the players' list's state, above it

// The window "Server Full": Cancel is the window's own command, as Esc gives it.
inline constexpr int kFullCancel = 2;  // IDCANCEL
inline constexpr int kFullJoinNow = 500;
inline constexpr int kFullText = 501;  // "NAME is full: ..."
inline constexpr int kFullExplanation = 502;
inline constexpr int kFullStatus = 503;

}  // namespace kestrova::win32::ids
