// SIGINT and SIGTERM for orvixctl upload and watch: the first asks the collection to stop (it wakes
// every wait), a second ends the program at once, even inside a blocking write.
#pragma once

class CollectionStop;

namespace stopsignal {

// What a second signal ends the program with.
constexpr int kSecondSignalExit = 130;

// Installs the handlers (without SA_RESTART, so that a blocked read returns); stop must outlive them.
void install(CollectionStop &stop);
// The stop is no longer there: a signal from now on only counts (a second one still ends the program).
void release();

} // namespace stopsignal
