/*
 * Reads the whole response file into memory and builds a window system from its name and text.
 */
#include "app/response_file_choice.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/answers_window_system.h"

namespace removecb {

std::unique_ptr<WindowSystem> AnswersFromFile(const std::string& file, std::string& problem) {
  std::error_code error;
  // Tested first, since on Linux a stream can open a directory and fail only when it is read.
  if (std::filesystem::is_directory(file, error)) {
    problem = "the response file " + file + " is a directory";
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot read the response file " + file;
    return nullptr;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return std::make_unique<AnswersWindowSystem>(file, content.str());
}

}  // namespace removecb
