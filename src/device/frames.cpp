/*
 * Builds the bytes sent to the scanner and recognises its two short replies. Most frames are a
 * body, usually the filled password and a command letter, wrapped by one function that adds the
 * control characters and checksum. The settings frame is assembled separately, since its checksum
 * is stored in the image itself: the trailer must be filled in before that frame is built, which
 * copies it as it stands.
 */
#include "frames.h"

#include <algorithm>

#include "settingsimage.h"

namespace frames {

namespace {

// Masking at each step gives the same result as masking the total, and keeps the sum small for a
// text of any length.
int codeSum(const QByteArray &text)
{
    int sum = 0;
    for (char c : text)
        sum = (sum + quint8(c)) & 0x7F;
    return sum;
}

QByteArray passwordBody(const QByteArray &password, char letter)
{
    return filledPassword(password) + letter;
}

} // namespace

bool isPasswordCharacter(int code)
{
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool isWholePassword(QByteArrayView password)
{
    return password.size() <= kPasswordLength
           && std::all_of(password.begin(), password.end(), [](char c) { return isPasswordCharacter(quint8(c)); });
}

QByteArray filledPassword(const QByteArray &password)
{
    // Returning here also keeps the count of blanks below from going negative.
    if (password.size() >= kPasswordLength)
        return password;
    return password + QByteArray(kPasswordLength - password.size(), ' ');
}

int passwordSum(const QByteArray &password)
{
    return codeSum(filledPassword(password));
}

char checksum(const QByteArray &body)
{
    // For the ACK body, 6 + 13 is 0x13, and OR 0x20 makes it 0x33. That bit keeps the checksum out
    // of the control characters, so it cannot look like STX, CR or ETX.
    return char(((codeSum(body) + CR) & 0x7F) | 0x20);
}

QByteArray build(const QByteArray &body)
{
    QByteArray frame;
    frame.reserve(body.size() + 4);
    frame += STX;
    frame += body;
    frame += CR;
    frame += checksum(body);
    frame += ETX;
    return frame;
}

QByteArray ackFrame()
{
    return build(QByteArray(1, ACK));
}

QByteArray nakFrame()
{
    return build(QByteArray(1, NAK));
}

bool isAck(const QByteArray &reply)
{
    return reply == ackFrame();
}

bool isNak(const QByteArray &reply)
{
    return reply == nakFrame();
}

char nibbleChar(int value)
{
    return char(0x30 + (value & 0x0F));
}

QByteArray loginFrame(const QByteArray &password)
{
    // The letter stands before the password here; the link check uses the same letter after it.
    return build('P' + filledPassword(password));
}

QByteArray linkCheckFrame(const QByteArray &password)
{
    return build(passwordBody(password, 'P'));
}

QByteArray eraseFrame(const QByteArray &password)
{
    return build(passwordBody(password, 'E'));
}

QByteArray dataRequestFrame(const QByteArray &password)
{
    return build(passwordBody(password, 'D'));
}

QByteArray timeSetFrame(const QByteArray &password, const QByteArray &timeChars)
{
    return build(passwordBody(password, 'T') + timeChars);
}

QByteArray timeReadBackFrame(const QByteArray &password, const QByteArray &timeChars)
{
    return build(passwordBody(password, 'R') + timeChars);
}

QByteArray passwordChangeFrame(const QByteArray &currentPassword, const QByteArray &newPassword)
{
    return build(passwordBody(currentPassword, 'C') + filledPassword(newPassword));
}

quint8 imageChecksum(const QByteArray &password, const SettingsImage &image)
{
    int sum = passwordSum(password) + 'Z';
    // Unlike checksum(), this sum has no CR in it. The trailer cells stay out, so filling them
    // again gives the same value.
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        sum = (sum + image.byte(n)) & 0x7F;
    return quint8((sum & 0x7F) | 0x20);
}

void fillTrailer(const QByteArray &password, SettingsImage &image)
{
    image.setCell(SettingsImage::kChecksumCell, imageChecksum(password, image));
    image.setCell(SettingsImage::kEndMarkerCell, ETX);
}

QByteArray settingsFrameHead(const QByteArray &password)
{
    return STX + filledPassword(password) + 'Z';
}

QByteArray settingsFrame(const QByteArray &password, const SettingsImage &imageWithTrailer)
{
    QByteArray frame = settingsFrameHead(password);
    // With an 8-character password the length is 10 for the head, 2 * 129 for the cells and 1 for
    // the end marker: 269.
    for (int n = 0; n <= SettingsImage::kChecksumCell; ++n) {
        // High nibble first: 0xA5 goes out as ":" and "5". nibbleChar masks off the upper half, so
        // the second call needs no shift.
        frame += nibbleChar(imageWithTrailer.cell(n) >> 4);
        frame += nibbleChar(imageWithTrailer.cell(n));
    }
    frame += char(imageWithTrailer.cell(SettingsImage::kEndMarkerCell));
    return frame;
}

} // namespace frames
