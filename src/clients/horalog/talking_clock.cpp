#include "clients/horalog/talking_clock.h"

#include <cstdlib>

namespace vocamire::horalog {

namespace {
constexpr size_t kPathBufferChars = 80;
constexpr size_t kPathMaxChars = 78;
}  // namespace

int SplitText(std::string_view text, char separator, TextPieces& pieces) {
  int count = 0;
  size_t start = 0;
  auto place = [&](std::string_view piece) {
    ++count;
    if (count < static_cast<int>(pieces.size())) pieces[count] = std::string(piece);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator) {
      place(text.substr(start, i - start));
      start = i + 1;
    }
  }
  place(text.substr(start));
  return count;
}

void FormatNumber(std::string& field, int value) {
  field.assign(field.size(), ' ');
  if (field.empty()) return;
  if (value < 0) field[0] = '-';
  std::string digits = std::to_string(std::abs(static_cast<long>(value)));
  for (size_t i = 0; i < digits.size() && i + 1 < field.size(); ++i) field[i + 1] = digits[i];
}

void ParseNumber(std::string_view text, int16_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  uint16_t result = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      result = static_cast<uint16_t>(result * 10 + (text[i] - '0'));
    }
  }
  if (negative) result = static_cast<uint16_t>(0 - result);
  value = static_cast<int16_t>(result);
}

void NumberWord(int n, std::string& word) {
  static const char* const kOnes[] = {
      "",         "One",     "Two",     "Three",     "Four",     "Five",     "Six",
      "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
      "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty"};
  if (n >= 1 && n <= 20) {
    word = kOnes[n];
  } else if (n == 30) {
    word = "Thirty";
  } else if (n == 40) {
    word = "Forty";
  } else if (n == 50) {
    word = "Fifty";
  }
}

std::string ProgramPathBuffer(std::string_view programPath, int& length) {
  std::string buffer(kPathBufferChars, ' ');
  if (programPath.empty() || programPath.size() > kPathMaxChars) {
    buffer[0] = '\0';
    length = 0;
    return buffer;
  }
  buffer.replace(0, programPath.size(), programPath);
  buffer[programPath.size()] = '\0';
  buffer[programPath.size() + 1] = '\0';
  length = static_cast<int>(programPath.size());
  return buffer;
}

std::string ProgramDirectory(std::string_view programPath) {
  int length = 0;
  std::string buffer = ProgramPathBuffer(programPath, length);
  TextPieces pieces;
  int count = SplitText(buffer, '\\', pieces);
  if (length == 0 || count >= static_cast<int>(pieces.size())) {
    // Beyond the table or the buffer: the host gives the directory directly.
    size_t lastBackslash = programPath.rfind('\\');
    return lastBackslash == std::string_view::npos
               ? std::string()
               : std::string(programPath.substr(0, lastBackslash + 1));
  }
  std::string directory;
  for (size_t f = 1; f <= 10; ++f) {
    directory += pieces[f];
    directory += '\\';
    if (f + 2 >= pieces.size() || pieces[f + 2].empty()) break;
  }
  return directory;
}

void SayTime(std::string_view timeText, const std::function<bool(const std::string&)>& say) {
  TextPieces pieces;
  SplitText(timeText, ':', pieces);
  int16_t hour = 0;
  int16_t minute = 0;
  ParseNumber(pieces[1], hour);
  ParseNumber(pieces[2], minute);

  if (!say("Time")) return;

  std::string word;
  std::string suffix = "AM";
  if (hour == 0) {
    word = "Twelve";
  } else if (hour == 12) {
    suffix = "PM";
  } else if (hour > 12) {
    hour = static_cast<int16_t>(hour - 12);
    suffix = "PM";
  }
  if (word.empty()) NumberWord(hour, word);
  if (!say(word)) return;

  if (minute >= 1 && minute <= 9) {
    std::string units;
    NumberWord(minute, units);
    if (!say("Oh") || !say(units)) return;
  } else if (minute >= 10 && minute <= 20) {
    std::string number;
    NumberWord(minute, number);
    if (!say(number)) return;
  } else if (minute > 20) {
    std::string field(3, ' ');
    FormatNumber(field, minute);
    int16_t tens = 0;
    int16_t units = 0;
    ParseNumber(field.substr(0, 2), tens);
    ParseNumber(field.substr(2, 1), units);
    std::string tensWord;
    NumberWord(10 * tens, tensWord);
    if (!say(tensWord)) return;
    if (units != 0) {
      std::string unitsWord;
      NumberWord(units, unitsWord);
      if (!say(unitsWord)) return;
    }
  }
  say(suffix);
}

}  // namespace vocamire::horalog
