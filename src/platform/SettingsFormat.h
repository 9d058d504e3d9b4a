#pragma once

#include <QSettings>

// The layout of the settings files: the INI layout Qt writes, read and written by our own code so
// that every value stays the text it was written as. Qt's own INI reader turns a value that begins
// with "@Variant(" into a binary stream and believes its length fields; one damaged byte there
// made it ask for tens of gigabytes and the program died before it could show a message.
namespace SettingsFormat {

// Registered once; every settings object of the program is made with it.
QSettings::Format Format();

// Whole-file parse and write, exposed for the tests and the fuzzer.
bool Read(QIODevice& device, QSettings::SettingsMap& map);
bool Write(QIODevice& device, const QSettings::SettingsMap& map);

} // namespace SettingsFormat
