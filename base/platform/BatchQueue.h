#pragma once
// Runs a fixed list of steps one after another on a worker thread and reports
// each step's start and end and the overall outcome through callbacks. The
// start-up uses it so that the GUI thread can run the splash dialog meanwhile.

#include <functional>
#include <thread>
#include <vector>

#include "base/core/VNError.h"

class BatchQueue {
 public:
  enum State { Waiting = 0, Running = 1, Finished = 2 };
  enum QueueResult { Succeeded = 0, Warnings = 1, Failed = 2 };

  struct StepResult {
    VNErrorPtr error;         // empty on success
    bool is_warning = false;  // the error only warns; the queue goes on
  };

  struct Step {
    std::function<StepResult()> function;
    State state = Waiting;
    StepResult result;
  };

  using StateCallback = std::function<void(int, State, StepResult)>;
  using FinishedCallback = std::function<void(QueueResult)>;

  // Either callback may be empty; both are called on the worker thread.
  BatchQueue(StateCallback state_callback, FinishedCallback finished_callback);
  // Joins a worker that is still joinable, so that it never outlives the queue.
  ~BatchQueue();
  BatchQueue(const BatchQueue&) = delete;
  BatchQueue& operator=(const BatchQueue&) = delete;

  // Appends a step; returns its index (0, 1, 2, ... in the order of adding).
  // Only before start().
  int add_step(std::function<StepResult()> function);
  // Starts the worker on run(); with keep_joinable false it is detached at
  // once and the owner keeps the queue alive until the finished callback came.
  void start(bool keep_joinable);
  // Waits until a joinable worker has ended; returns at once otherwise.
  void join();
  // The worker's body: runs the steps in order, skipping all after a fatal failure.
  void run();

  // The queue's outcome; read only after join().
  QueueResult get_result() const { return result_; }
  // The steps with their states and results; read only after join().
  const std::vector<Step>& get_steps() const { return steps_; }

 private:
  StateCallback state_callback_;
  FinishedCallback finished_callback_;
  std::vector<Step> steps_;
  QueueResult result_ = Succeeded;
  std::thread worker_;
};
