#pragma once
// The end-user licence agreement shown by the installer, in English and German.
#include <cstdint>
#include <string>

#include "platform/core/Classes.h"

class TAgreement {
 public:
  // The agreement's lines as comma text (a memo takes them in one assignment).
  // The licensor is the build's company name, followed by "/" and givenName
  // when one is given. Language 49 gives the German text, any other the English.
  std::string AgreementText(const std::string &givenName, std::uint8_t language) const;
  // The same lines as a list.
  static void AgreementLines(const std::string &givenName, std::uint8_t language, TStringList &lines);
};
