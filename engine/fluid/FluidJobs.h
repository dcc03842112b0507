// A small job helper: runs a batch of independent jobs on a fixed set of threads and waits for
// all of them. The fluid module steps independent solvers with it; with one thread (the game's
// default) the jobs run in order on the calling thread and no thread is started.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wc::fluid {

class JobPool {
 public:
  // `threads` counts the calling thread: 3 starts two workers.
  explicit JobPool(int threads);
  ~JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  int threads() const { return int(_workers.size()) + 1; }
  // Runs job(0) ... job(count - 1), each exactly once, and returns when all are done. Jobs must
  // not share mutable state; which thread runs which job is not fixed.
  void Run(int count, const std::function<void(int)>& job);

 private:
  void WorkerLoop();
  void Drain();

  std::vector<std::thread> _workers;
  std::mutex _mutex;
  std::condition_variable _wake, _done;
  const std::function<void(int)>* _job = nullptr;
  int _count = 0;
  int _next = 0;
  int _finished = 0;
  uint64_t _batch = 0;
  bool _quit = false;
};

}  // namespace wc::fluid
