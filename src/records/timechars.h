// The six time characters that the clock frames carry and that stamp every record of the upload
// stream: year within the century, month, day, hour, minute, second, each as its value + 16.
#pragma once

#include <QByteArray>

class QDateTime;

constexpr int kTimeCharOffset = 16;
constexpr int kTimeCharCount = 6;

QByteArray timeChars(const QDateTime &time);
