// Which record layout applies to a scanner's records: the one given, the scanner's own, or the user's.
#pragma once

#include "recordlayout.h"

#include <optional>

class UserStore;

// The setting in the per-user store for every scanner: [Records] Layout=.
inline constexpr char kLayoutSection[] = "Records";
inline constexpr char kLayoutKey[] = "Layout";

// The first of: the given text (--layout; nullopt when none was given, an empty one is refused),
// [Records] Layout/<machine ID> (the ID without the blanks around it), [Records] Layout, auto. A
// setting that is empty counts as not set. Only the one in force is read; when it cannot be
// parsed, the failure's where names it ("--layout", "[Records] Layout/ORVIX001").
Result<RecordLayout> chooseRecordLayout(const std::optional<QString> &given, const UserStore &store,
                                        const QString &machineId);
