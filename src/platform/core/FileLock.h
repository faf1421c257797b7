#pragma once
// An exclusive advisory lock (flock) on the file's name with ".lock" appended,
// held for the object's life. It serialises read-modify-write cycles of several
// objects or running programs on one file that is replaced by rename, which a
// lock on the file itself would not survive.
#include <mutex>
#include <string>

class TFileLock {
 public:
  // Waits until the lock is held; when the lock file cannot be made the cycle
  // runs unlocked rather than not at all.
  explicit TFileLock(const std::string &file);
  // Does not wait: Busy() when another holder has the lock (then not Held()).
  TFileLock(const std::string &file, std::try_to_lock_t);
  ~TFileLock();
  TFileLock(const TFileLock &) = delete;
  TFileLock &operator=(const TFileLock &) = delete;
  bool Held() const { return held_; }
  bool Busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  bool busy_ = false;
  void Take(const std::string &file, int how);
};
