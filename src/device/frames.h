// The device frames: STX, body, CR, checksum, ETX; the two reply frames; the settings frame.
#pragma once

#include "controlchars.h"
#include "timechars.h"

#include <QByteArray>

class SettingsImage;

namespace frames {

using ascii::ACK;
using ascii::CR;
using ascii::ETX;
using ascii::NAK;
using ascii::STX;
constexpr int kPasswordLength = 8;
constexpr int kSettingsFrameLength = 269;

// The password filled with blanks to 8 characters; a longer one unchanged, an empty one eight blanks.
QByteArray filledPassword(const QByteArray &password);
// Letters and digits: all that a password may hold.
bool isPasswordCharacter(int code);
// A password as typed: at most kPasswordLength letters and digits; empty is the blank password.
bool isWholePassword(QByteArrayView password);
// The sum of the filled password's codes, modulo 128.
int passwordSum(const QByteArray &password);

// (sum of the body and CR) AND 0x7F OR 0x20.
char checksum(const QByteArray &body);
QByteArray build(const QByteArray &body);

QByteArray ackFrame();
QByteArray nakFrame();
bool isAck(const QByteArray &reply);
bool isNak(const QByteArray &reply);

// The clock frames carry the same time characters as the upload's record timestamps.
using ::timeChars;

// "0" to "9" then ":" to "?" for the values 0 to 15.
char nibbleChar(int value);

QByteArray loginFrame(const QByteArray &password);
QByteArray linkCheckFrame(const QByteArray &password);
QByteArray eraseFrame(const QByteArray &password);
QByteArray dataRequestFrame(const QByteArray &password);
QByteArray timeSetFrame(const QByteArray &password, const QByteArray &timeChars);
QByteArray timeReadBackFrame(const QByteArray &password, const QByteArray &timeChars);
QByteArray passwordChangeFrame(const QByteArray &currentPassword, const QByteArray &newPassword);

// Password sum + "Z" + the 128 data bytes, AND 0x7F OR 0x20.
quint8 imageChecksum(const QByteArray &password, const SettingsImage &image);
// Puts the image checksum into trailer cell 128 and the end marker 3 into cell 129.
void fillTrailer(const QByteArray &password, SettingsImage &image);
// STX + password + "Z": the head that goes out in one write.
QByteArray settingsFrameHead(const QByteArray &password);
// Head, then cells 0 to 128 as two nibble characters each, then cell 129 as one byte (ETX).
QByteArray settingsFrame(const QByteArray &password, const SettingsImage &imageWithTrailer);

} // namespace frames
