#include "engine/fluid/FluidJobs.h"

#include <algorithm>

namespace wc::fluid {

JobPool::JobPool(int threads) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page built without threads cannot start one (std::thread would fail at run time): every
  // job runs in order on the calling thread, as with one thread asked for.
  threads = 1;
#endif
  for (int i = 1; i < std::max(threads, 1); ++i) _workers.emplace_back([this] { WorkerLoop(); });
}

JobPool::~JobPool() {
  {
    std::lock_guard lock(_mutex);
    _quit = true;
  }
  _wake.notify_all();
  for (auto& t : _workers) t.join();
}

void JobPool::Run(int count, const std::function<void(int)>& job) {
  if (count <= 0) return;
  if (_workers.empty() || count == 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  {
    std::lock_guard lock(_mutex);
    _job = &job;
    _count = count;
    _next = 0;
    _finished = 0;
    ++_batch;
  }
  _wake.notify_all();
  Drain();
  std::unique_lock lock(_mutex);
  _done.wait(lock, [this] { return _finished == _count; });
  _job = nullptr;
}

// Takes jobs of the current batch until none is left.
void JobPool::Drain() {
  for (;;) {
    int i;
    const std::function<void(int)>* job;
    {
      std::lock_guard lock(_mutex);
      if (!_job || _next >= _count) return;
      i = _next++;
      job = _job;
    }
    (*job)(i);
    bool last;
    {
      std::lock_guard lock(_mutex);
      last = ++_finished == _count;
    }
    if (last) _done.notify_all();
  }
}

void JobPool::WorkerLoop() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _quit || (_batch != seen && _job); });
      if (_quit) return;
      seen = _batch;
    }
    Drain();
  }
}

}  // namespace wc::fluid
