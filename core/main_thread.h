// core/main_thread.h - which thread is the main one: the thread that runs the program's static
// initialisation, before main() and before any background task exists.
#pragma once

#include <thread>

namespace App {

inline const std::thread::id MAIN_THREAD_ID = std::this_thread::get_id();

inline bool IsMainThread() {
  return std::this_thread::get_id() == MAIN_THREAD_ID;
}

}  // namespace App
