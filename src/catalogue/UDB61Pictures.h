#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Stores downloaded pictures into the picture archive on a thread of its own.
// libzip changes no archive in place: every store writes the whole archive
// anew beside it and renames that over it, which on a large archive takes
// long enough to freeze the screen. Pictures that arrive while a write runs
// (or waits for another running copy's lock) all go into the next write, in
// one rewrite. Until its write has ended a picture is answered from memory.
class TPictureWriter {
 public:
  // archivePath: "images.zip" (made by the first write when missing); password: of its entries.
  TPictureWriter(std::string archivePath, std::string password);
  // Writes what is still queued, then ends the thread.
  ~TPictureWriter();
  TPictureWriter(const TPictureWriter &) = delete;
  TPictureWriter &operator=(const TPictureWriter &) = delete;

  // Queues the picture as the entry entryName, in place of one queued under
  // that name. Written on the calling thread when no thread can be had.
  void Add(const std::string &entryName, std::string bytes);
  // The bytes of a picture queued or being written; null when there is none.
  std::shared_ptr<const std::string> Find(const std::string &entryName) const;
  // Until every picture queued so far is written (or its write failed).
  void Wait();
  // Archive rewrites begun so far, each for all pictures queued at its start.
  int Rewrites() const;

  // Runs on the thread that calls Wait when a picture is still unwritten,
  // before it waits (tests let a held write go on from here).
  std::function<void()> OnWait;

 private:
  using TPictures = std::map<std::string, std::shared_ptr<const std::string>>;
  void Run();
  // Takes the archive's lock, then every queued picture, and writes them.
  void WriteQueued();
  bool Idle() const { return queued_.empty() && writing_.empty(); }

  const std::string archivePath_;
  const std::string password_;
  mutable std::mutex mutex_;
  std::condition_variable queuedOrStopping_;
  std::condition_variable written_;
  TPictures queued_;   // waiting for the next write
  TPictures writing_;  // in the write that runs now
  int rewrites_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // started by the first Add
};
