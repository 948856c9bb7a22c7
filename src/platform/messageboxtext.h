// A message box's text as the box lays it out: line breaks only between words, never inside a name.
#pragma once

#include <QString>

namespace messageboxtext {

// The word joiner: no line break on either side of it, and nothing drawn.
inline constexpr QChar kWordJoiner(0x2060);

// The text with CR LF as LF, and a word joiner after every hyphen and slash that a word goes on
// after, so that an archive name or a path is broken only where it has a blank.
QString laidOut(const QString &text);

} // namespace messageboxtext
