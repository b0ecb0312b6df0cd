// Placeholder: conversion jobs land with the media work.
#pragma once

#include <string>

namespace kovi {

class CMainFrameCore;

class CConversionJobs {
public:
  explicit CConversionJobs(CMainFrameCore& frame) : m_frame(frame) {}
  void SubmitVideoImport(const std::string& /*path*/) {}
  void SubmitFlashPicture(const std::string& /*path*/) {}
  void SubmitCoverPicture(const std::string& /*moviePath*/) {}

private:
  [[maybe_unused]] CMainFrameCore& m_frame;
};

}  // namespace kovi
