#pragma once

#include <QtGlobal>

// The time stamp of the last key or button press the application received, for a box that must
// not take a key pressed before it was shown.
namespace InputTimes {

// From now on the application's key and button presses are watched for their time stamps (the
// time of the press, not of its handling), from which a box's key guard counts; without them
// (events that carry no time) it counts from when the box was shown. Once is enough.
void watch();
// The time stamp (the window system's, as input events carry it) of the last press; 0 before any.
qint64 last();

}  // namespace InputTimes
