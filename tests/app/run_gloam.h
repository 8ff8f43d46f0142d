#pragma once

// `gloam` run in process on a command line, its standard output dropped and its errors kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli.h"

namespace app_test {

inline int RunGloam(const std::vector<std::string>& args, std::string& err) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gloam::app::Main(args);
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
}

}  // namespace app_test
