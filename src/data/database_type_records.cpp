#include "data/database_type_records.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "data/database_cursor_source.h"
#include "files/file_data_stream.h"
#include "files/worker_threads.h"
#include "platform/system/thread_start.h"

namespace {

std::atomic<unsigned> gReadWorkers = FEW_WORKER_THREADS;

// Moves past one type record with the checks of DatabaseType::Read.
bool SkipTypeRecord(CursorDatabaseSource& source) {
  DatabaseType header;
  int32_t entryCount = 0;
  if (!header.ReadHeader(source, entryCount)) return false;
  const int32_t ints = header.CountIntItems();
  const int32_t texts = header.CountStringItems();
  for (int32_t e = 0; e < entryCount; ++e) {
    if (!source.SkipInts(ints)) return false;
    for (int32_t s = 0; s < texts; ++s) {
      if (!source.SkipStoredText()) return false;
    }
  }
  return true;
}

// The records [0, count) read by a few workers, handed out in order; the caller waits for each in turn.
class ParallelRecords {
 public:
  ParallelRecords(const CursorDatabaseSource& file, std::vector<DatabaseType>& types,
                  const std::vector<size_t>& starts)
      : file_(file), types_(types), starts_(starts), done_(starts.size(), 0) {}

  // Starts up to `workers` workers; returns how many the system started. One started worker takes every
  // record in turn, so the records are read whole while at least one runs.
  size_t Start(unsigned workers) {
    threads_.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) {
      threads_.emplace_back();
      if (!platform::StartThread(threads_.back(), [this] { Work(); })) {
        threads_.pop_back();
        break;
      }
    }
    return threads_.size();
  }
  // Waits for record `t`; false when it did not read whole.
  bool Wait(size_t t) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return done_[t] != 0; });
    return done_[t] == 1;
  }
  ~ParallelRecords() {
    next_ = starts_.size();
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  void Work() {
    for (size_t t = next_++; t < starts_.size(); t = next_++) {
      const bool whole = ReadRecord(t);
      std::lock_guard lock(mutex_);
      done_[t] = whole ? 1 : 2;
      finished_.notify_all();
    }
  }
  // A record whose memory this thread is refused counts as not whole: the caller reads it again, with the
  // rest, as without workers.
  bool ReadRecord(size_t t) {
    try {
      CursorDatabaseSource source = file_;
      source.BeginSource();
      source.MoveTo(starts_[t]);
      return types_[t].Read(source);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  const CursorDatabaseSource& file_;
  std::vector<DatabaseType>& types_;
  const std::vector<size_t>& starts_;
  std::vector<char> done_;  // 0 reading, 1 whole, 2 short
  std::atomic<size_t> next_ = 0;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::thread> threads_;
};

}  // namespace

void SetDatabaseReadWorkers(unsigned workers) { gReadWorkers = workers; }
unsigned DatabaseReadWorkers() { return gReadWorkers; }

size_t ReadTypeRecords(FileDataStream& stream, std::vector<DatabaseType>& types,
                       const std::function<void()>& parsed) {
  // `rest` stands at the first record that is not whole, with the allowance of empty elements the
  // records before it leave.
  CursorDatabaseSource rest(stream.Cursor(), stream.utf8);
  std::vector<size_t> starts, ends;
  const unsigned workers = gReadWorkers;
  while (workers > 0 && starts.size() < types.size()) {
    CursorDatabaseSource probe = rest;
    if (!SkipTypeRecord(probe)) break;
    starts.push_back(rest.Cursor().Position());
    ends.push_back(probe.Cursor().Position());
    rest = probe;
  }
  size_t read = 0;
  {
    ParallelRecords records(rest, types, starts);
    // Without a worker the records are read one after another below, from the first.
    const bool started = records.Start(unsigned(std::min<size_t>(WorkerThreads(workers), starts.size()))) > 0;
    for (; started && read < starts.size(); ++read) {
      if (!records.Wait(read)) break;
      stream.position = int(ends[read]);
      parsed();
    }
  }
  if (read < starts.size()) rest.MoveTo(starts[read]);
  for (; read < types.size() && types[read].Read(rest); ++read) {
    stream.Settle(rest.Cursor());
    parsed();
  }
  stream.Settle(rest.Cursor());
  return read;
}
