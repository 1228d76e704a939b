// The two blocking queues (work and finished work) and the worker loop.
#include "engine/ComponentSystem/TaskPool.h"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <algorithm>

#include <condition_variable>
#include <exception>
#include <mutex>

#include "engine/ComponentSystem/Context.h"
#include "util/core/Random.h"

namespace brennic {

namespace {

// One parallel_for: indexes are taken from `next` by whoever runs; the caller waits for `done`.
// Shared with the helper tasks, which may reach a worker only after the call returned: they
// then find no index left and never touch `body`.
struct ParallelJob {
    int64_t count = 0;
    uint64_t rules_seed = 0;
    uint64_t visual_seed = 0;
    const std::function<void(int64_t)>* body = nullptr;
    // The caller's: the bodies read their director's content on whichever thread runs them.
    const Context* context = nullptr;
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable all_done;

    void run_indexes() {
        for (;;) {
            const int64_t i = next.fetch_add(1);
            if (i >= count) return;
            if (!failed.load()) run_one(i);
            if (done.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                all_done.notify_all();
            }
        }
    }

    void run_one(int64_t i) {
        // An odd multiplier far from the seeding's own step keeps the streams of neighbouring
        // indexes apart.
        const uint64_t offset = static_cast<uint64_t>(i) * 0xD1342543DE82EF95ULL;
        Random rules(0, 0, 0, 0), visual(0, 0, 0, 0);
        random_seed(rules, rules_seed + offset);
        random_seed(visual, visual_seed + offset);
        ScopedRandomStreams streams(rules, visual);
        ScopedRunningContext running(context);
        try {
            (*body)(i);
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!error) error = std::current_exception();
            failed.store(true);
        }
    }
};

}  // namespace

struct TaskPool::Queues {
    moodycamel::BlockingConcurrentQueue<Task> tasks;
    moodycamel::BlockingConcurrentQueue<Task> completions;
};

TaskPool::TaskPool() : queues_(std::make_unique<Queues>()) {}

TaskPool::~TaskPool() { shutdown(); }

void TaskPool::start_workers(int count) {
    stop.store(false);
    for (int i = 0; i < count; ++i) workers.emplace_back([this] { worker_loop(); });
}

void TaskPool::parallel_for(int64_t count, const std::function<void(int64_t)>& body) {
    auto job = std::make_shared<ParallelJob>();
    job->count = count;
    job->rules_seed = random_next(thread_random);
    job->visual_seed = random_next(thread_visual_random);
    job->body = &body;
    job->context = running_context();
    if (count <= 0) return;
    const int64_t helpers = std::min<int64_t>(static_cast<int64_t>(workers.size()), count - 1);
    for (int64_t h = 0; h < helpers; ++h) enqueue([job] { job->run_indexes(); });
    job->run_indexes();
    {
        std::unique_lock lock(job->mutex);
        job->all_done.wait(lock, [&] { return job->done.load() >= count; });
    }
    if (job->error) std::rethrow_exception(job->error);
}

void TaskPool::enqueue(std::function<void()> work, std::function<void()> completion) {
    queues_->tasks.enqueue(Task{std::move(work), std::move(completion), 0, running_context()});
}

void TaskPool::worker_loop() {
    for (;;) {
        if (stop.load()) return;
        Task task;
        queues_->tasks.wait_dequeue(task);
        if (task.marker == -1) return;
        {
            ScopedRunningContext running(task.context);
            task.work();
        }
        queues_->completions.enqueue(std::move(task));
        finished_count.fetch_add(1);
    }
}

void TaskPool::run_completions() {
    Task task;
    while (queues_->completions.try_dequeue(task)) {
        if (task.completion) task.completion();
        task = Task{};
    }
}

void TaskPool::shutdown() {
    stop.store(true);
    for (size_t i = 0; i < workers.size(); ++i) queues_->tasks.enqueue(Task{{}, {}, -1});
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
    workers.clear();
    // A worker that saw `stop` before taking its marker leaves that marker queued; it would end
    // a worker of a later start_workers at once. Queued work is dropped unrun either way.
    Task leftover;
    while (queues_->tasks.try_dequeue(leftover)) leftover = Task{};
}

}  // namespace brennic
