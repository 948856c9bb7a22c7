// SIGINT and SIGTERM as a request to stop, for orvixctl watch: the handler only sets a flag,
// which the watch's line and clock look at.
#pragma once

namespace stopsignal {

// Installs the handlers (without SA_RESTART, so that a blocked read returns).
void install();
bool requested();

} // namespace stopsignal
