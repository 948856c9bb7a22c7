// A key given twice in one JSON object, which QJsonDocument would take silently, the later winning.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// For a text that QJsonDocument parses: the first key given twice in one object, as the path of
// keys down to it; nothing when every key is once in its object.
std::optional<QStringList> duplicateJsonKey(const QByteArray &json);
