/*
 * Turns script text into a checked list of steps, and opens the files that scripts are read from
 * and results are written to. Loading reads the whole file into memory before parsing starts, so a
 * read failure leaves the caller's script untouched. Parsing goes line by line: a line is split
 * into words, the first picks the action, and the rest are checked before the step is stored.
 * Nothing here runs a step. Failures come back as false or null with a sentence for the user, and
 * file names in it are made printable first.
 */
#include "platform/sdl/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <type_traits>

#include "platform/float_chars.h"

namespace platform::sdl {

namespace {

// Counting '\r' as a blank lets files with CRLF line ends parse like LF ones. '\n' is not listed
// because ParseScript has already cut the lines there.
bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words. Blanks separate words; a word in double quotes keeps its blanks and
// '#' characters, with \" and \\ inside; '#' elsewhere starts a comment. `text` is the line up to
// its comment, trimmed. False with the reason in `why` for a quote that is not closed.
bool Words(std::string_view line, std::vector<std::string>& words, std::string_view& text,
           std::string& why) {
  words.clear();
  std::size_t i = 0;
  // `first` and `last` bound the words as written, quotes included. `last` moves only when a word
  // is complete, so trailing blanks and the comment stay outside `text`.
  std::size_t first = std::string_view::npos;
  std::size_t last = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i]))
      ++i;
    if (i == line.size() || line[i] == '#') break;
    if (first == std::string_view::npos) first = i;
    std::string word;
    // Quoted and bare parts that touch join into one word: a"b c"d gives `ab cd`. A lone "" gives
    // an empty word, which is why some actions test for one. A '#' outside quotes ends the word
    // even in its middle.
    while (i < line.size() && !Blank(line[i]) && line[i] != '#') {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      const std::size_t open = i++;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
          continue;
        }
        word += c;
      }
      if (!closed) {
        why = "the quote opened at column " + std::to_string(open + 1) + " is not closed.";
        return false;
      }
    }
    words.push_back(std::move(word));
    last = i;
  }
  text = first == std::string_view::npos ? std::string_view() : line.substr(first, last - first);
  return true;
}

// The whole word has to be the number, so "12px" fails. The isfinite test turns away infinities
// and NaN, which would otherwise get past range checks or into coordinates.
template <typename T>
bool Number(std::string_view word, T& value) {
  const char* end = word.data() + word.size();
  std::from_chars_result result;
  if constexpr (std::is_floating_point_v<T>)
    result = FloatFromChars(word.data(), end, value);
  else
    result = std::from_chars(word.data(), end, value);
  auto [ptr, ec] = result;
  return ec == std::errc() && ptr == end && std::isfinite(static_cast<double>(value));
}

bool Seconds(std::string_view word, double& seconds) {
  return Number(word, seconds) && seconds >= 0 && seconds <= MAX_SCRIPT_SECONDS;
}

std::string Quoted(std::string_view text) {
  return "\"" + Printable(text) + "\"";
}

// The strict `>` asks for at least one character before the ending, so ".png" alone is refused.
// The comparison is case-sensitive.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string Printable(std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // Writes exactly two hex digits, so `value` must be below 256; the callers pass a single byte or
  // a code point below 0xa0.
  auto escape = [&](const char* prefix, unsigned value) {
    out += prefix;
    out += HEX[(value >> 4) & 15];
    out += HEX[value & 15];
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7f)
        escape("\\x", byte);
      else
        out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // One UTF-8 sequence: its length from the lead byte, then the continuation bytes, refusing
    // overlong forms, surrogates and code points past U+10FFFF.
    const std::size_t length = byte >= 0xc2 && byte <= 0xdf   ? 2
                               : byte >= 0xe0 && byte <= 0xef ? 3
                               : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                              : 0;
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. For C3 A9:
    // 0xc3 & 0x1f is 3, and 3 << 6 | 0x29 is 0xe9. With length 0 the value means nothing, and
    // `valid` is already false.
    std::uint32_t code = length == 2 ? byte & 0x1f : length == 3 ? byte & 0x0f : byte & 0x07;
    // The length is checked against the end of the text before the loop, so the loop cannot read
    // past it.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xc0) == 0x80;
      code = (code << 6) | (next & 0x3f);
    }
    valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
            !(code >= 0xd800 && code <= 0xdfff) && code <= 0x10ffff;
    // Only the lead byte is escaped and decoding resumes at the very next one, so a valid
    // character right after a broken sequence is still kept.
    if (!valid) {
      escape("\\x", byte);
      ++i;
      continue;
    }
    if (code < 0xa0)
      escape("\\u00", code);  // C1 controls: some terminals act on them as on ESC sequences
    else
      out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

bool ParseScript(std::string_view source, std::string name, Script& script, std::string& error) {
  script.name = std::move(name);
  script.steps.clear();
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);  // byte-order mark
  int line_number = 0;
  std::size_t pos = 0;
  std::vector<std::string> words;
  // `<=` gives an empty source, or the end after a final newline, one more pass over an empty
  // line, which is skipped. The last pass sets `pos` to size + 1 and so ends the loop.
  while (pos <= source.size()) {
    std::size_t eol = source.find('\n', pos);
    if (eol == std::string_view::npos) eol = source.size();
    const std::string_view line = source.substr(pos, eol - pos);
    pos = eol + 1;
    ++line_number;
    auto fail = [&](const std::string& what) {
      error = Printable(script.name) + ":" + std::to_string(line_number) + ": " + what;
      return false;
    };
    std::string_view text;
    std::string why;
    if (!Words(line, words, text, why)) return fail(why);
    if (words.empty()) continue;

    ScriptStep step;
    step.line = line_number;
    step.text = text;
    const std::string& verb = words[0];
    const std::size_t args = words.size() - 1;
    if (verb == "tap") {
      if (args != 1 || words[1].empty())
        return fail(
            "\"tap\" takes one path of names, as in \"tap MainMenu/Play\" (quote a path with "
            "blanks: tap \"Board/Row 5\").");
      step.kind = ScriptStep::Kind::Tap;
      step.arg = words[1];
    } else if (verb == "tap-at") {
      // The count is tested first: the short circuit keeps words[1] and words[2] from being read
      // when they are not there. The other actions rely on the same order.
      if (args != 2 || !Number(words[1], step.x) || !Number(words[2], step.y))
        return fail("\"tap-at\" takes two numbers, the window pixel X and Y.");
      step.kind = ScriptStep::Kind::TapAt;
    } else if (verb == "drag") {
      // Set before the check, so the default stands when there is no fifth argument; Seconds
      // overwrites it when there is one.
      step.seconds = 0.25;
      if ((args != 4 && args != 5) || !Number(words[1], step.x) || !Number(words[2], step.y) ||
          !Number(words[3], step.x2) || !Number(words[4], step.y2) ||
          (args == 5 && !Seconds(words[5], step.seconds)))
        return fail(
            "\"drag\" takes the window pixels X1 Y1 where it starts and X2 Y2 where it ends, and "
            "maybe the seconds it takes (0.25 unless given).");
      step.kind = ScriptStep::Kind::Drag;
    } else if (verb == "wait" || verb == "idle") {
      if (args != 1 || !Seconds(words[1], step.seconds))
        return fail("\"" + verb + "\" takes one number of seconds, from 0 to 1000000.");
      step.kind = verb == "wait" ? ScriptStep::Kind::Wait : ScriptStep::Kind::Idle;
    } else if (verb == "key") {
      if (args != 1 || words[1].empty())
        return fail("\"key\" takes one key name, as in \"key Return\".");
      step.kind = ScriptStep::Kind::Key;
      step.arg = words[1];
    } else if (verb == "screenshot" || verb == "dump") {
      const char* ending = verb == "dump" ? ".json" : ".png";
      if (args != 1) return fail("\"" + verb + "\" takes one file name ending in " + ending + ".");
      // The system would stop the name at the NUL and write another file.
      if (const std::size_t nul = words[1].find('\0'); nul != std::string::npos)
        return fail("the " + verb + " file " + Quoted(words[1]) + " holds a NUL byte (after " +
                    std::to_string(nul) + " bytes), which no file name can.");
      if (!EndsWith(words[1], ending))
        return fail("the " + verb + " file " + Quoted(words[1]) + " does not end in " + ending +
                    ".");
      step.kind = verb == "dump" ? ScriptStep::Kind::Dump : ScriptStep::Kind::Screenshot;
      step.arg = words[1];
    } else if (verb == "quit") {
      // Parsing does not stop at a quit: later lines are still checked and stored.
      if (args != 0) return fail("\"quit\" takes nothing after it.");
      step.kind = ScriptStep::Kind::Quit;
    } else {
      return fail(
          "unknown action " + Quoted(verb) +
          "; the actions are tap, tap-at, drag, wait, idle, key, screenshot, dump and quit.");
    }
    script.steps.push_back(std::move(step));
  }
  return true;
}

namespace {

// What a path that is not a regular file is, for messages.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Owns one descriptor and closes it on whichever return is taken; -1 means it owns nothing. Don't
// copy it, as both copies would close the same number.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool LoadScript(const std::string& path, Script& script, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = "cannot read the script file " + Quoted(path) + ": " + what;
    return false;
  };
  // Without blocking, and only a regular file: a FIFO would wait for a writer for ever.
  Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return fail(std::string(std::strerror(errno)) + ".");
  struct stat info {};
  // Asks about the open descriptor rather than the path, so the file examined is the one that is
  // read even if the name changes hands in between.
  if (::fstat(file.fd, &info) != 0) return fail(std::string(std::strerror(errno)) + ".");
  if (!S_ISREG(info.st_mode)) return fail("it is " + KindOf(info.st_mode) + ", not a file.");
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the read before any data came; that is no error, so try again.
      if (errno == EINTR) continue;
      return fail(std::string(std::strerror(errno)) + ".");
    }
    if (got == 0) break;
    // The size is checked after each block, so at most one buffer beyond the limit is ever held. A
    // file of exactly MAX_SCRIPT_BYTES still passes.
    text.append(buffer, static_cast<std::size_t>(got));
    // A script is a few hundred lines; this is the wrong file.
    if (text.size() > MAX_SCRIPT_BYTES)
      return fail("it is longer than " + std::to_string(MAX_SCRIPT_BYTES >> 20) + " MB.");
  }
  return ParseScript(text, path, script, error);
}

std::FILE* OpenOutput(const std::string& path, std::string& why) {
  auto fail = [&](const std::string& what) {
    why = "cannot write " + Quoted(path) + ": " + what;
    return nullptr;
  };
  // c_str() would end at the NUL, and a file with a shorter name would be written.
  if (path.find('\0') != std::string::npos) return fail("the name holds a NUL byte.");
  struct stat info {};
  // Looks before opening, because opening a FIFO or a device can itself have effects. A failed
  // stat is not an error here: the file may just not exist yet, and open reports any other
  // trouble.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return fail("it is " + KindOf(info.st_mode) + ", not a file.");
  // Not truncated yet, and without blocking: something other than a file may have taken the
  // name since the look above.
  Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644)};
  if (file.fd < 0) return fail(std::string(std::strerror(errno)) + ".");
  if (::fstat(file.fd, &info) != 0) return fail(std::string(std::strerror(errno)) + ".");
  if (!S_ISREG(info.st_mode)) return fail("it is " + KindOf(info.st_mode) + ", not a file.");
  // Emptied only now that the descriptor is known to be a regular file, so the refusals above
  // leave existing contents alone. fdopen with "wb" does not truncate, so this step is needed for
  // a shorter new file to leave no old tail.
  if (::ftruncate(file.fd, 0) != 0) return fail(std::string(std::strerror(errno)) + ".");
  // Non-blocking mode was only for the open; the stream gets an ordinary blocking descriptor.
  const int flags = ::fcntl(file.fd, F_GETFL);
  if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* out = ::fdopen(file.fd, "wb");
  // When fdopen fails, `file` still owns the descriptor and closes it on return.
  if (!out) return fail(std::string(std::strerror(errno)) + ".");
  file.fd = -1;  // the stream has it now
  return out;
}

std::int64_t FramesFor(double seconds) {
  // Written as a negation so that NaN gives 0 too, as zero and negative times do.
  if (!(seconds > 0)) return 0;
  // Rounds to the nearest frame: 0.25 s is 15 frames, 0.01 s (0.6) is 1 and 0.005 s (0.3) is 0.
  // The cap keeps the result at 60,000,000 or less, whatever the caller passes.
  return std::llround(std::min(seconds, MAX_SCRIPT_SECONDS) * 60.0);
}

}  // namespace platform::sdl
