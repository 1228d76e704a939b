// The two blocking queues (work and finished work) and the worker loop.
#include "engine/ComponentSystem/TaskPool.h"

#include <concurrentqueue/blockingconcurrentqueue.h>

namespace brennic {

struct TaskPool::Queues {
    moodycamel::BlockingConcurrentQueue<Task> tasks;
    moodycamel::BlockingConcurrentQueue<Task> completions;
};

TaskPool::TaskPool() : queues_(std::make_unique<Queues>()) {}

TaskPool::~TaskPool() { shutdown(); }

void TaskPool::start_workers() {
    stop.store(false);
    for (int i = 0; i < 4; ++i) workers.emplace_back([this] { worker_loop(); });
}

void TaskPool::enqueue(std::function<void()> work, std::function<void()> completion) {
    queues_->tasks.enqueue(Task{std::move(work), std::move(completion), 0});
}

void TaskPool::worker_loop() {
    for (;;) {
        if (stop.load()) return;
        Task task;
        queues_->tasks.wait_dequeue(task);
        if (task.marker == -1) return;
        task.work();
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
