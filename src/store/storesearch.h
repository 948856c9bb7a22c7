// The Records page's searches, on a connection and a thread of their own, so that a long search
// neither blocks the window nor waits for the recording. A newer search supersedes the one before
// it at once: the statement that runs is interrupted, and that search's replies still open end
// with Failure::Kind::Cancelled.
//
// Usage: start() gives the first rows and, after them, how many rows match; more() the rows after
// those given so far (as a table scrolls). Answers as StoreReply (storereply.h): then(context, ...)
// calls back on the context's thread. RecordsSearchModel (recordssearchmodel.h) is a table model
// over it.
#pragma once

#include "failure.h"
#include "recordfilter.h"
#include "recordstore.h"
#include "storelocation.h"
#include "storereply.h"

#include <memory>
#include <vector>

struct SearchRequest
{
    RecordFilter filter;
    bool counts = false; // counts by `by` rather than the records themselves
    CountBy by = CountBy::Barcode;
};

struct SearchPage
{
    std::vector<StoredRecord> records; // of a search of records
    std::vector<Quantity> counts;      // of a search of counts
    bool atEnd = false;                // no rows after these
};

class StoreSearch
{
public:
    explicit StoreSearch(StoreLocation location);
    // Interrupts what runs and closes the connection.
    ~StoreSearch();
    StoreSearch(const StoreSearch &) = delete;
    StoreSearch &operator=(const StoreSearch &) = delete;

    struct Replies
    {
        StoreReply<Result<SearchPage>> rows; // the first rows
        StoreReply<Result<qint64>> matching; // how many rows match in all, after the first rows
    };
    Replies start(SearchRequest request, int rows);
    // The next rows of the search started last.
    StoreReply<Result<SearchPage>> more(int rows);

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};
