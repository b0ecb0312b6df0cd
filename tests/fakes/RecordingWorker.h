// A conversion worker that does no work: it records the requests posted to it, can refuse to
// start, and when asked reads every job it was handed at Stop (a job deleted before the worker
// stopped shows up as a use after free in the sanitizer builds). Only ask that when no reply has
// completed a job: completed jobs are rightly gone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Kovibase/KoviRecords.h"
#include "Kovithreads/ThreadManager.h"

namespace kovi::test {

class RecordingWorker : public threads::IConversionWorker {
 public:
  struct Posted {
    uint32_t message;
    int32_t jobId;
    bool operator==(const Posted&) const = default;
  };
  // What the test keeps after the worker is gone.
  struct Record {
    std::vector<Posted> posted;
    int created = 0;
    bool stopped = false;
    bool readJobsAtStop = false;
    std::vector<int32_t> jobsAliveAtStop;
    std::vector<int32_t> cancelled;  // jobs whose conversion was given up
  };

  RecordingWorker(Record& record, bool startSucceeds) : m_record(record), m_start(startSucceeds) {}

  bool CreateThread() override {
    ++m_record.created;
    return m_start;
  }
  bool PostThreadMessage(uint32_t message, CTransformTask* job) override {
    m_jobs.push_back(job);
    m_record.posted.push_back({message, job->m_nId});
    return true;
  }
  void Stop() override {
    m_record.stopped = true;
    if (m_record.readJobsAtStop)
      for (CTransformTask* job : m_jobs) m_record.jobsAliveAtStop.push_back(job->m_nId);
    m_jobs.clear();
  }

  void CancelConversion(int32_t jobId) override { m_record.cancelled.push_back(jobId); }

 private:
  Record& m_record;
  bool m_start;
  std::vector<CTransformTask*> m_jobs;
};

}  // namespace kovi::test
