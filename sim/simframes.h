// The frame rules as the simulated scanner knows them, kept apart from the utility's own encoders
// so that a fault on one side cannot hide behind the same fault on the other.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace simframes {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char CR = 0x0D;
constexpr char NAK = 0x15;

constexpr int kPasswordLength = 8;
constexpr int kTimeCharCount = 6;
constexpr int kImageBytes = 128;
// STX, password, "Z", 128 bytes and their checksum as two characters each, ETX.
constexpr int kSettingsFrameLength = 1 + kPasswordLength + 1 + 2 * (kImageBytes + 1) + 1;

// Blanks up to 8 characters; a longer password stays as it is.
QByteArray filledPassword(const QByteArray &password);

// The body's codes and CR summed, low 7 bits kept, bit 0x20 set.
char checksum(const QByteArray &body);
// STX, body, CR, checksum, ETX.
QByteArray frame(const QByteArray &body);
QByteArray ack();
QByteArray nak();

enum class CommandCheck {
    Good,        // STX, body, CR, the right checksum, ETX
    BadChecksum, // the layout holds, the checksum does not
    NoLayout     // no CR before the checksum: not a command frame
};
// Checks an assembled frame (STX to ETX); on Good, body holds what stands between STX and CR.
CommandCheck checkCommand(const QByteArray &frame, QByteArray *body);

// Year within the century, month, day, hour, minute, second, each as its value + 16.
QByteArray timeChars(const QDateTime &time);
// Nothing for a time that does not exist (month 13, 30 February, hour 24).
std::optional<QDateTime> fromTimeChars(const QByteArray &chars);

// The filled password's codes, "Z" and the 128 data bytes summed, low 7 bits kept, 0x20 set.
quint8 imageChecksum(const QByteArray &password, const QByteArray &dataBytes);
// "0" to "9" then ":" to "?" stand for 0 to 15; -1 for any other character.
int nibbleValue(char c);
// The 129 cells (128 data bytes and the checksum) of a whole settings frame's nibble characters;
// nothing when a character is no nibble or the frame has the wrong length.
std::optional<QByteArray> settingsCells(const QByteArray &frame);

} // namespace simframes
