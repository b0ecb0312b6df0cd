#include "Kovithreads/MovieRenderer.h"

#include <unistd.h>

#include "Kovithreads/OutputFile.h"

namespace kovi::threads {

CProgramMovieRenderer::CProgramMovieRenderer(std::string program,
                                             std::chrono::milliseconds timeLimit)
    : m_program(std::move(program)), m_timeLimit(timeLimit) {}

bool CProgramMovieRenderer::Render(const std::string& movie, const std::string& jpegTarget,
                                   const platform::CancelSignal& cancel) {
  // A bare name would be looked up on PATH; only our own program beside the maker is wanted.
  if (m_program.empty() || m_program.front() != '/' || access(m_program.c_str(), X_OK) != 0)
    return false;
  CPendingOutput output(jpegTarget);
  platform::ProgramOptions options;
  options.timeLimit = m_timeLimit;
  options.cancel = &cancel;
  platform::ProgramRun run = platform::RunProgram({m_program, movie, output.TempPath()}, options);
  return run.Succeeded() && output.Commit("\xFF\xD8\xFF");
}

}  // namespace kovi::threads
