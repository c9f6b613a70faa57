#pragma once
// Reading the type records of a database ".dat" file on several threads. A quick pass over the counts and
// text lengths finds where each whole record lies; those records are read at once on worker threads, and
// from the first record that is not whole on, the reading goes on record by record on the calling thread.
// Types, stream position and failure come out as a read of one record after another gives them.

#include <cstddef>
#include <functional>
#include <vector>

#include "data/database.h"

class FileDataStream;

// The most worker threads a load reads type records on (FEW_WORKER_THREADS unless set, never more than the
// cores). With 0 every record is read on the calling thread, one after another, without the pass that finds
// them.
void SetDatabaseReadWorkers(unsigned workers);
unsigned DatabaseReadWorkers();

// Reads types.size() records from the stream's position. After each record read, in order and on the
// calling thread, the stream stands at the record's end and `parsed` is called. Returns the count of
// records read; when it is below types.size(), the stream has failed.
size_t ReadTypeRecords(FileDataStream& stream, std::vector<DatabaseType>& types,
                       const std::function<void()>& parsed);
