#include "core/settings/IniFile.h"

#include "core/text/AsciiCase.h"
#include "core/text/Lines.h"

#include <QString>
#include <QUtf8StringView>

#include <stdexcept>

namespace pendrel {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// UTF-16 marks, little and big endian: an editor's stray one in front of UTF-8 text is left out.
constexpr std::string_view Utf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};
constexpr std::string_view LineEnd = "\r\n";

bool isControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

bool isUtf8Text(std::string_view bytes) {
  // A NUL byte is valid UTF-8 but never part of a text file.
  return bytes.find('\0') == std::string_view::npos &&
         QUtf8StringView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

std::string_view trimControl(std::string_view text) {
  while (!text.empty() && isControl(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isControl(text.back()))
    text.remove_suffix(1);
  return text;
}

IniFile IniFile::parse(std::string_view bytes) {
  IniFile ini;
  // One mark, or several where an editor added its own to the file's: all of them are the mark.
  while (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
    ini.bom_ = true;
    bytes.remove_prefix(ByteOrderMark.size());
  }
  for (const std::string_view mark : Utf16Marks) {
    if (!ini.bom_ && bytes.starts_with(mark)) {
      ini.unreadLines_.push_back(1);
      bytes.remove_prefix(mark.size());
      break;
    }
  }

  int number = 0;
  auto addLine = [&ini, &number](std::string_view raw) {
    ++number;
    const std::string_view text = trimControl(raw);
    if (text.empty())
      return;
    if (!isUtf8Text(text)) {
      if (ini.unreadLines_.empty() || ini.unreadLines_.back() != number)
        ini.unreadLines_.push_back(number);
      return;
    }
    std::vector<Line> &lines = ini.sections_.empty() ? ini.preamble_ : ini.sections_.back().lines;
    Line line;
    if (text.front() == ';') {
      line.kind = Line::Kind::Comment;
      line.text = text;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      ini.sections_.push_back(Section{std::string(text.substr(1, text.size() - 2)), {}});
      return;
    } else if (const size_t eq = text.find('='); !ini.sections_.empty() && eq != std::string_view::npos) {
      line.kind = Line::Kind::Entry;
      line.key = trimControl(text.substr(0, eq));
      line.value = trimControl(text.substr(eq + 1));
    } else {
      line.kind = Line::Kind::Other;
      line.text = text;
    }
    lines.push_back(std::move(line));
  };

  for (const std::string_view raw : splitLines(bytes))
    addLine(raw);
  return ini;
}

IniFile IniFile::load(const std::string &path) {
  std::optional<std::string> content = readWholeFile(path);
  if (!content) {
    IniFile ini;
    ini.existed_ = false;
    return ini;
  }
  IniFile ini = parse(*content);
  // A file in another encoding (UTF-16, say) has no line of UTF-8 text: it is refused as
  // unreadable and then left alone.
  if (!ini.unreadLines_.empty() && ini.preamble_.empty() && ini.sections_.empty())
    throw FileError("Cannot read file \"" + path + "\". Not a UTF-8 text file");
  return ini;
}

std::string IniFile::serialize() const {
  std::string out;
  auto writeLine = [&out](const Line &line) {
    if (line.kind == Line::Kind::Entry) {
      out += line.key;
      out += '=';
      out += line.value;
    } else {
      out += line.text;
    }
    out += LineEnd;
  };
  for (const Line &line : preamble_)
    writeLine(line);
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (i > 0)
      out += LineEnd;
    out += '[';
    out += sections_[i].name;
    out += ']';
    out += LineEnd;
    for (const Line &line : sections_[i].lines)
      writeLine(line);
  }
  if (out.starts_with(ByteOrderMark)) {
    // The first line itself begins with the bytes of a byte-order mark (after control characters
    // that trimming removed). An empty line in front keeps them text when the file is read again,
    // which takes every mark at the very start for the file's own.
    out.insert(0, LineEnd);
  }
  if (bom_)
    out.insert(0, ByteOrderMark);
  return out;
}

void IniFile::save(const std::string &path) const { writeFileAtomically(path, serialize(), true); }

const IniFile::Section *IniFile::findSection(std::string_view name) const {
  for (const Section &section : sections_)
    if (equalIgnoringAsciiCase(section.name, name))
      return &section;
  return nullptr;
}

IniFile::Section *IniFile::findSection(std::string_view name) {
  return const_cast<Section *>(static_cast<const IniFile *>(this)->findSection(name));
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Section *found = findSection(section);
  if (!found)
    return std::nullopt;
  key = trimControl(key);
  for (const Line &line : found->lines)
    if (line.kind == Line::Kind::Entry && equalIgnoringAsciiCase(line.key, key))
      return line.value;
  return std::nullopt;
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  if (section.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("Section name with a line break: " + std::string(section));
  key = trimControl(key);
  if (key.find_first_of("=\r\n") != std::string_view::npos ||
      (!key.empty() && (key.front() == ';' || key.front() == '[')))
    throw std::invalid_argument("Key that a configuration file cannot hold: " + std::string(key));

  if (!isUtf8Text(section) || !isUtf8Text(key))
    throw std::invalid_argument("Name that is not UTF-8 text: " + std::string(section) + "/" +
                                std::string(key));

  // A line that is no text would be left out when the file is read: broken sequences become
  // U+FFFD, NUL bytes blanks.
  std::string stored = isUtf8Text(value) ? std::string(value)
                                         : QString::fromUtf8(value.data(), qsizetype(value.size()))
                                               .replace(QChar(0), QChar(u' '))
                                               .toStdString();
  for (char &c : stored)
    if (c == '\r' || c == '\n')
      c = ' ';
  stored = trimControl(stored);

  Section *found = findSection(section);
  if (!found) {
    sections_.push_back(Section{std::string(section), {}});
    found = &sections_.back();
  }
  for (Line &line : found->lines) {
    if (line.kind == Line::Kind::Entry && equalIgnoringAsciiCase(line.key, key)) {
      line.value = std::move(stored);
      return;
    }
  }
  Line line;
  line.kind = Line::Kind::Entry;
  line.key = key;
  line.value = std::move(stored);
  found->lines.push_back(std::move(line));
}

}  // namespace pendrel
