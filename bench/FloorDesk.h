#pragma once
// The floor of bench_desks: a desk written straight on the Firebird client
// library's OO API, with no dataset, form or window of ours, sending the
// statements a desk of the program sends for the same operator cycle:
//   entry (the form's look-ups and free cards, a key from the generator,
//   insert, the row read back, commit, both lists read again), photograph
//   (update, row, commit), exit (the row locked and read, the exit written
//   and read back, look-ups and cards, the state written, commit, both
//   lists), exit cancellation, exit again, card return (update, row, commit,
//   the list of those who left).
// Each write unit ends with a commit; the lists are read in read-only
// read-committed transactions.
//
// It prints the same lines as a program desk's cycles:
//   cycle  N  ENTRY_MS  EXIT1_MS  EXIT2_MS  CYCLE_MS  0  VISIT_ID
// and at the end the processor time it used ("cpu  MS") and ".".

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace bench {

struct FloorOptions {
    QString database;      // the company database through the server
    int desk = 1;
    int first = 0;
    int count = 0;
    int perDay = 100;
    QDateTime dayZero;     // 08:00 of the first day
    QByteArray photo;      // the JPEG written with every photograph
};

// A write refused because another desk took the card first is rolled back
// and the entry made again; each refusal prints "conflict  TEXT".
// Runs the cycles, printing a line per cycle; returns the process exit code.
int runFloorDesk(const FloorOptions &options);

}  // namespace bench
