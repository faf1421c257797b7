/*
 * Collects records in memory and encodes them into a zip archive that a catalogue can be opened
 * from. Tests fill the lists through AddItem or directly, then call Write, which leaves them
 * unchanged. No value is checked, so odd records pass through as given.
 */
#pragma once
// A few records written with the table encoders into a catalogue archive, for
// tests of what damaged or unusual catalogue data does.
#include <map>
#include <string>
#include <vector>

#include "UDBrecords.h"
#include "UDBwriter.h"
#include "platform/core/ZipForge.h"

struct MiniCatalogue {
  std::vector<recItem> items;
  std::vector<recDescriptor> descriptors;
  // Maps an entry name to raw bytes, which go into the archive without an encoder.
  std::map<std::string, std::string> extra;

  void AddItem(std::int32_t id, std::uint8_t type, std::int32_t category, const std::string &longText,
               const std::string &nameTemplate = "") {
    recItem it;
    it.Id = id;
    // The row is the item's index, so items must be added in table order.
    it.Row = static_cast<std::int32_t>(items.size());
    it.Type = type;
    it.Category = category;
    it.LongText = longText;
    it.NameTemplate = nameTemplate;
    items.push_back(it);
  }

  void Write(const std::string &path) const {
    dbwriter::TTableWriter<recItem> it;
    for (const auto &r : items) it.Add(r);
    dbwriter::TTableWriter<recDescriptor> de;
    for (const auto &r : descriptors) de.Add(r);
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    zip.AddFromBuffer(dbnames::kItem, it.Table().data(), it.Table().size());
    zip.AddFromBuffer(dbnames::kDescriptor, de.Table().data(), de.Table().size());
    for (const auto &[name, bytes] : extra) zip.AddFromBuffer(name, bytes.data(), bytes.size());
    zip.CloseArchive();
  }
};
