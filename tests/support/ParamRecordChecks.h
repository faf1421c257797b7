#pragma once
// Checks a parameter record against the build settings it is made from.
#include <gtest/gtest.h>

#include "UApplicationParameter.h"
#include "build_config.h"

namespace testsupport {

// Every field the build settings give holds its setting.
inline void ExpectBuildSettings(const TApplicationParameter &r) {
  EXPECT_EQ(r.BuildNumber, build_config::kParamBuildNumber);
  EXPECT_EQ(r.ProductName.str(), build_config::kParamProductName);
  EXPECT_EQ(r.MainColor, build_config::kParamMainColor);
  EXPECT_EQ(r.FontColor, build_config::kParamFontColor);
  EXPECT_EQ(r.UpdateUrl.str(), build_config::kParamUpdateUrl);
  EXPECT_EQ(r.PictureUrl.str(), build_config::kParamPictureUrl);
  EXPECT_EQ(r.ArticleColumn, build_config::kParamArticleColumn);
  EXPECT_EQ(r.OwnBrand, build_config::kParamOwnBrand);
  EXPECT_EQ(r.ProgramBaseName.str(), build_config::kParamProgramBaseName);
  EXPECT_EQ(r.ResellerSwitch, build_config::kParamResellerSwitch);
}

}  // namespace testsupport
