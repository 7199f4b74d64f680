#pragma once
// Firebird's client library catches SIGINT and SIGTERM and, on its own
// thread, shuts every connection of the process down ("connection shutdown")
// without ending the process. A program that ends on those signals in its
// own order takes part in that shutdown here: the library asks before it
// cuts anything, the handler is told, and the library keeps its connections
// for the program to close as its exit does.

#include <functional>

namespace db {

// Registers once for the run. The handler runs on the library's thread and
// must only hand the request over (to the event loop). Shutdowns for other
// reasons (the process exiting) go on as the library does them.
void takePartInClientShutdown(std::function<void()> onSignal);

}  // namespace db
