#pragma once

// Drives an edit as a user would: real key events, paste, leaving and entering, undo. Each input
// byte is one step; after every step the target checks its rules on the edit.
//
//   0x20..0x7e  the character typed
//   0x80..0xff  one of a few characters from outside ASCII (digits of other scripts, a real minus
//               sign, letters with diacritics, a no-break space), typed
//   0x00 Home   0x01 End   0x02 Left   0x03 Right   0x04 Backspace   0x05 Delete
//   0x06 Shift+Home   0x07 select all   0x08 leave the edit   0x09 enter the edit   0x0a Escape
//   0x0b paste the bytes up to the next 0x0b   0x0c undo   0x0d cut   0x0e set the value to the
//   bytes up to the next 0x0e   0x0f read the value   0x10 Shift+Left   0x11 redo
//   other control bytes: End
// A script stops after 300 steps.

#include "FuzzSupport.h"

#include <functional>

class TLumoCustomEdit;

// What the driver did last, for the rules that only hold after the edit was left.
enum class TFuzzStep { Typed, Moved, Left, ValueRead, Other };

void RunKeyScript(TLumoCustomEdit& edit, FuzzInput& in,
                  const std::function<void(TFuzzStep step)>& check);

// Messages the edit showed while the script ran; typing never raises one.
QStringList& FuzzMessages();
void InstallMessageRecorder();
