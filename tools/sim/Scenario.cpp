/*
 * Runs a text script of commands against the whole program without a window and reports whether
 * its expectations held. Runner reads the script line by line, drops '#' comments and blank lines,
 * and executes each command on a Machine: a HeadlessGame plus the player store, ranking and start
 * menu. Commands set state, press keys, advance the virtual clock, fire timers, queue message-box
 * answers and call the player scripts. The expect command checks a named value, the board, the
 * drawn well or a preview canvas, the ranking grid or the last printed line. The first malformed
 * line or failed expectation throws Stop, which run turns into a message on the error stream and
 * an exit status.
 */
#include "tools/sim/Scenario.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "game/Tables.h"
#include "platform/MessageBoxes.h"
#include "platform/Random.h"
#include "platform/RecordingCanvas.h"
#include "platform/VirtualClock.h"
#include "players/PlayerScript.h"
#include "players/PlayerStore.h"
#include "players/Ranking.h"
#include "players/StartMenu.h"
#include "tools/sim/HeadlessGame.h"

namespace mabeluta::sim {

namespace {

using platform::RecordingCanvas;

// Stops the run with an exit status and a message.
struct Stop {
  // kMalformed or kExpectFailed, the value that run returns.
  int status;
  std::string message;
};

// The program headless: the game, and the player store, ranking and start menu over the
// working directory, wired as the program wires them.
struct Machine : HeadlessGame {
  // Answers queued by the answer command wait here for the dialogs that ask.
  platform::ScriptedMessageBoxes boxes;
  // Members are built in declaration order after the base, so the store exists before the ranking
  // and the menu that are handed it.
  players::PlayerStore store{std::filesystem::current_path(), random};
  players::Ranking ranking{
      store, {game.TopPointLabel, game.AllTopNameLabel, game.AllTopPointLabel, game.LankingLabel}};
  players::StartMenu menu{store, ranking, boxes, game.GamerNameLabel, game.TopPointLabel};

  // The hooks are set only in the body, once the menu is fully built.
  Machine() { game.setPlayerHooks(&menu); }
};

struct Line {
  // The line's 1-based number in the script, counting blank and comment lines, so messages point
  // at the source.
  int number = 0;
  std::string text;  // comment removed
  std::vector<std::string> tokens;

  // The text after the first n tokens, with the separating blank removed.
  std::string restAfter(size_t n) const {
    size_t pos = 0;
    // Each pass skips blanks and then one token; if the text ends inside the first n tokens the
    // rest is empty, as for 'set X.Caption' alone.
    for (size_t i = 0; i < n; ++i) {
      pos = text.find_first_not_of(" \t", pos);
      pos = text.find_first_of(" \t", pos);
      if (pos == std::string::npos) return "";
    }
    // Only one separating blank is dropped; further leading blanks belong to the value. Worked:
    // for 'expect printed hello  world ' with n = 2, pos stops at the blank at index 14, steps to
    // 15 and gives 'hello  world' after trimming.
    if (pos < text.size()) ++pos;
    std::string rest = text.substr(pos);
    const size_t end = rest.find_last_not_of(" \t\r");
    return end == std::string::npos ? "" : rest.substr(0, end + 1);
  }
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  // Extraction splits on any run of whitespace, so tokens never contain blanks.
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

[[noreturn]] void Malformed(const Line& line, const std::string& what) {
  // Throws rather than returns, so callers can use it in place of a return value.
  throw Stop{kMalformed, "line " + std::to_string(line.number) + ": " + what};
}

int64_t ParseInt(const Line& line, const std::string& token, int64_t lo, int64_t hi,
                 const std::string& what) {
  int64_t value = 0;
  const char* first = token.data();
  const char* last = token.data() + token.size();
  // from_chars accepts a leading minus but not a plus, so a plus is skipped here; a lone '+' is
  // still rejected by the first == last test.
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Rejects an empty token, trailing characters such as '7x', and values too large for int64_t.
  if (ec != std::errc{} || ptr != last || first == last)
    Malformed(line, what + ": '" + token + "' is not a decimal integer");
  if (value < lo || value > hi)
    Malformed(line, what + " " + token + " is out of range " + std::to_string(lo) + ".." +
                        std::to_string(hi));
  return value;
}

// One Unicode character from UTF-8 text; nothing when the text is not exactly one character.
std::optional<char32_t> OneCharacter(const std::string& s) {
  if (s.empty()) return std::nullopt;
  const auto b = static_cast<unsigned char>(s[0]);
  // The length comes from the lead byte: below 0x80 one byte, then 110xxxxx two, 1110xxxx three
  // and 11110xxxx four; any other lead byte is rejected.
  size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || s.size() != len) return std::nullopt;
  // 0x7F >> len keeps the lead byte's payload bits. Worked: U+00E9 is C3 A9; C3 & 0x1F gives 3,
  // and (3 << 6) | 0x29 gives 0xE9.
  char32_t c = len == 1 ? b : b & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    const auto cont = static_cast<unsigned char>(s[i]);
    if ((cont >> 6) != 0x2) return std::nullopt;
    c = (c << 6) | (cont & 0x3F);
  }
  return c;
}

// Splits UTF-8 text into its characters; nothing when it is not valid UTF-8.
std::optional<std::vector<std::string>> Characters(const std::string& s) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t len = b < 0x80           ? 1
                       : (b >> 5) == 0x6  ? 2
                       : (b >> 4) == 0xE  ? 3
                       : (b >> 3) == 0x1E ? 4
                                          : 0;
    // A sequence cut short by the end of the text makes the whole text invalid.
    if (len == 0 || i + len > s.size()) return std::nullopt;
    chars.push_back(s.substr(i, len));
    // This rechecks the continuation bytes, which the length test above does not look at.
    if (!OneCharacter(chars.back())) return std::nullopt;
    i += len;
  }
  return chars;
}

// A named value of the game that scripts can set, expect and print.
struct Value {
  std::string name;
  // A text value takes the rest of the line and may be empty or contain blanks; an integer takes
  // exactly one token.
  bool text;  // captions compare as text; everything else is an integer
  std::function<std::string()> get;
  std::function<void(const Line&, const std::string&)> set;
};

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// This caps one wait command; longer spans need several waits.
constexpr int64_t kLongestWait = 3'600'000;  // one hour of game time per command

class Runner {
 public:
  Runner(std::istream& in, std::ostream& out, std::ostream& err) : in_(in), out_(out), err_(err) {
    defineValues();
  }

  // Any exception other than Stop is not caught and passes on to the caller.
  int run() {
    try {
      Line line;
      while (nextLine(line)) execute(line);
      // Reached only when every line ran without a failed expectation.
      return kAllHeld;
    } catch (const Stop& stop) {
      err_ << stop.message << '\n';
      return stop.status;
    }
  }

 private:
  bool nextLine(Line& line) {
    std::string raw;
    while (std::getline(in_, raw)) {
      ++lineNumber_;
      // Everything after '#' is dropped, so no value or caption can contain that character.
      if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
      // Strips the carriage return of CRLF scripts; it is stripped after the comment cut, because
      // the cut may already remove it.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      auto tokens = Split(raw);
      if (tokens.empty()) continue;
      // A returned line always has at least one token, which execute relies on.
      line = Line{lineNumber_, raw, std::move(tokens)};
      return true;
    }
    return false;
  }

  // Reads the lines of a block: rows lines of exactly columns tokens each.
  std::vector<std::vector<std::string>> readBlock(const Line& header, int rows, int columns) {
    std::vector<std::vector<std::string>> block;
    for (int r = 0; r < rows; ++r) {
      Line row;
      // Blank and comment lines inside a block are skipped, as elsewhere.
      if (!nextLine(row))
        Malformed(header,
                  "the block needs " + std::to_string(rows) + " lines, found " + std::to_string(r));
      if (static_cast<int>(row.tokens.size()) != columns)
        Malformed(row, "a block line needs " + std::to_string(columns) + " tokens, found " +
                           std::to_string(row.tokens.size()));
      block.push_back(row.tokens);
      // The rows are kept so that an error in a cell cites that row's own line number.
      blockLines_.push_back(row);
    }
    return block;
  }

  // Any 32-bit value: codes in no table are legal in the well, they only draw nothing.
  game::CellCode ParseCell(const Line& line, const std::string& token) {
    // The dot marks an empty cell, so blocks stay readable.
    if (token == ".") return game::kEmpty;
    return static_cast<game::CellCode>(ParseInt(line, token, kInt32Min, kInt32Max, "cell code"));
  }

  void execute(const Line& line) {
    const std::string& cmd = line.tokens[0];
    // The count excludes the command word itself.
    const size_t argc = line.tokens.size() - 1;
    auto need = [&](size_t n) {
      if (argc != n)
        Malformed(line, "'" + cmd + "' takes " + std::to_string(n) + " argument(s), found " +
                            std::to_string(argc));
    };
    auto& g = m_.game;
    // This clears the rows of the previous command's block before any new block is read.
    blockLines_.clear();
    if (cmd == "seed") {
      need(1);
      // Any 32-bit unsigned seed.
      m_.random.seed(static_cast<uint32_t>(ParseInt(line, line.tokens[1], 0, 4294967295, "seed")));
    } else if (cmd == "level") {
      need(1);
      g.GameLebelRadioGroup.ItemIndex =
          static_cast<int>(ParseInt(line, line.tokens[1], 0, 2, "level"));
    } else if (cmd == "layout") {
      need(1);
      g.KeyTypeRadioGroup.ItemIndex =
          static_cast<int>(ParseInt(line, line.tokens[1], 0, 1, "layout"));
    } else if (cmd == "start") {
      need(0);
      g.Button1Click();
    } else if (cmd == "key") {
      need(1);
      const std::string& k = line.tokens[1];
      // Blanks separate tokens, so a space and the escape key are written as words.
      const auto c = k == "space" ? std::optional<char32_t>(U' ')
                     : k == "esc" ? std::optional<char32_t>(U'\x1b')
                                  : OneCharacter(k);
      if (!c) Malformed(line, "'key' takes one character or the word space or esc");
      g.KeyPress(*c);
    } else if (cmd == "keys") {
      need(1);
      const auto chars = Characters(line.tokens[1]);
      if (!chars) Malformed(line, "'keys' takes a word of UTF-8 characters");
      // Each character is validated above, so dereferencing here cannot fail; the keys are pressed
      // in order.
      for (const auto& c : *chars) g.KeyPress(*OneCharacter(c));
    } else if (cmd == "wait") {
      need(1);
      const int64_t ms = ParseInt(line, line.tokens[1], 0, kLongestWait, "wait");
      // The clock the three timers are attached to moves forward by this many milliseconds.
      m_.clock.advance(ms);
    } else if (cmd == "fire") {
      need(1);
      const std::string& t = line.tokens[1];
      if (t == "Timer1")
        g.Timer1.fire();
      else if (t == "Timer2")
        g.Timer2.fire();
      else if (t == "Timer3")
        g.Timer3.fire();
      else
        Malformed(line, "'fire' takes Timer1, Timer2 or Timer3");
    } else if (cmd == "set") {
      if (argc < 1) Malformed(line, "'set' takes a name and a value");
      Value& v = value(line, line.tokens[1]);
      // A text value needs only the name; its value is the rest of the line, so 'set
      // GamerNameLabel.Caption Ann Lee' gives the caption 'Ann Lee'.
      if (!v.text) need(2);
      v.set(line, v.text ? line.restAfter(2) : line.tokens[2]);
    } else if (cmd == "board") {
      need(0);
      // kRows lines of kColumns tokens, top row first.
      const auto block = readBlock(line, game::kRows, game::kColumns);
      for (int y = 0; y < game::kRows; ++y)
        for (int x = 0; x < game::kColumns; ++x)
          g.Board.set(x, y,
                      ParseCell(blockLines_[static_cast<size_t>(y)],
                                block[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    } else if (cmd == "expect") {
      if (argc < 1) Malformed(line, "'expect' takes a name and a value");
      expect(line);
    } else if (cmd == "answer") {
      need(1);
      const std::string& a = line.tokens[1];
      if (a != "yes" && a != "no") Malformed(line, "'answer' takes yes or no");
      m_.boxes.answers.push_back(a == "yes" ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);
    } else if (cmd == "login") {
      need(2);
      const auto result =
          players::script::Login(m_.menu, m_.boxes, players::script::TextArgument(line.tokens[1]),
                                 players::script::TextArgument(line.tokens[2]));
      // Each message is printed through say, so the last one can be checked with expect printed.
      for (const auto& message : result.messages) say(message);
    } else if (cmd == "writeplayer") {
      need(3);
      const auto score =
          static_cast<int32_t>(ParseInt(line, line.tokens[3], 0, kInt32Max, "score"));
      say(players::script::WritePlayer(m_.store, line.tokens[1],
                                       players::script::TextArgument(line.tokens[2]), score));
    } else if (cmd == "readplayer") {
      need(1);
      say(players::script::ReadPlayer(m_.store, line.tokens[1]));
    } else if (cmd == "ranking") {
      need(0);
      m_.ranking.ComputeRanking();
    } else if (cmd == "paint") {
      need(0);
      g.FormPaint();
    } else if (cmd == "print") {
      need(0);
      // Prints the state in the same syntax expect accepts.
      print(out_);
    } else {
      Malformed(line, "unknown command '" + cmd + "'");
    }
  }

  // Lines the commands print; `expect printed` checks the latest.
  void say(const std::string& text) {
    out_ << text << '\n';
    // Only the latest printed line is kept; print does not change it.
    lastPrinted_ = text;
  }

  void expect(const Line& line) {
    const std::string& what = line.tokens[1];
    const size_t argc = line.tokens.size() - 1;
    if (what == "printed") {
      // The rest of the line, which is empty if nothing follows.
      const std::string expected = line.restAfter(2);
      if (lastPrinted_ != expected)
        throw Stop{kExpectFailed, "line " + std::to_string(line.number) +
                                      ": expect printed: expected '" + expected + "', actual '" +
                                      lastPrinted_ + "'"};
      return;
    }
    if (what == "board" || what == "well") {
      if (argc != 1) Malformed(line, "'expect " + what + "' is followed by its lines only");
      const auto block = readBlock(line, game::kRows, game::kColumns);
      bool same = true;
      for (int y = 0; y < game::kRows; ++y)
        for (int x = 0; x < game::kColumns; ++x) {
          const std::string& token = block[static_cast<size_t>(y)][static_cast<size_t>(x)];
          const Line& row = blockLines_[static_cast<size_t>(y)];
          // Every cell is compared before reporting, so a failure shows the whole expected block
          // next to the actual one.
          if (what == "board")
            same &= ParseCell(row, token) == m_.game.Board.at(x, y);
          else
            same &= ParsePicture(row, token) == m_.well.at(x, y);
        }
      if (!same) {
        std::ostringstream msg;
        msg << "line " << line.number << ": expect " << what << " failed\nexpected:\n";
        for (const auto& row : block) {
          for (size_t i = 0; i < row.size(); ++i) msg << (i ? " " : "") << row[i];
          msg << '\n';
        }
        msg << "actual:\n" << (what == "board" ? boardText() : squaresText(m_.well));
        throw Stop{kExpectFailed, msg.str()};
      }
      return;
    }
    if (what == "grid") {
      if (argc != 1) Malformed(line, "'expect grid' is followed by its lines only");
      std::vector<std::string> expected;
      for (Line row;;) {
        if (!nextLine(row)) Malformed(line, "'expect grid' needs a closing line 'end'");
        // The grid has no fixed length and ends at the first line that is exactly 'end'.
        if (row.tokens.size() == 1 && row.tokens[0] == "end") break;
        if (row.tokens.size() != 3) Malformed(row, "a grid line is RANK NAME SCORE");
        // Tokens are rejoined with single blanks, so extra spacing in the script does not matter.
        expected.push_back(row.tokens[0] + " " + row.tokens[1] + " " + row.tokens[2]);
      }
      const auto actual = players::script::GridLines(m_.ranking);
      // Order and count must both match.
      if (actual != expected) {
        std::ostringstream msg;
        msg << "line " << line.number << ": expect grid failed\nexpected:\n";
        for (const auto& e : expected) msg << e << '\n';
        msg << "actual:\n";
        for (const auto& a : actual) msg << a << '\n';
        throw Stop{kExpectFailed, msg.str()};
      }
      return;
    }
    if (what == "preview") {
      if (argc != 2) Malformed(line, "'expect preview' takes SaiSai or SaiSub");
      const std::string& box = line.tokens[2];
      if (box != "SaiSai" && box != "SaiSub") Malformed(line, "no preview box '" + box + "'");
      // The preview canvases are 3 by 3 squares.
      const RecordingCanvas& canvas = box == "SaiSai" ? m_.saiSai : m_.saiSub;
      const auto block = readBlock(line, 3, 3);
      bool same = true;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          same &= ParsePicture(blockLines_[static_cast<size_t>(y)],
                               block[static_cast<size_t>(y)][static_cast<size_t>(x)]) ==
                  canvas.at(x, y);
      if (!same) {
        std::ostringstream msg;
        msg << "line " << line.number << ": expect preview " << box << " failed\nexpected:\n";
        for (const auto& row : block) msg << row[0] << ' ' << row[1] << ' ' << row[2] << '\n';
        msg << "actual:\n" << squaresText(canvas);
        throw Stop{kExpectFailed, msg.str()};
      }
      return;
    }
    Value& v = value(line, what);
    std::string expected;
    if (v.text) {
      expected = line.restAfter(2);
    } else {
      if (argc != 2) Malformed(line, "'expect " + what + "' takes one value");
      // The expected integer is rendered again, so '05' or '+5' matches an actual value of 5.
      expected = std::to_string(ParseInt(line, line.tokens[2], kInt32Min, kInt32Max, what));
    }
    const std::string actual = v.get();
    if (actual != expected)
      throw Stop{kExpectFailed, "line " + std::to_string(line.number) + ": expect " + what +
                                    ": expected '" + expected + "', actual '" + actual + "'"};
  }

  static int ParsePicture(const Line& line, const std::string& token) {
    // The dot stands for a square never drawn.
    if (token == ".") return RecordingCanvas::kNeverDrawn;
    // Pack pictures are numbered 0 through 41.
    return static_cast<int>(ParseInt(line, token, 0, 41, "pack image"));
  }

  std::string boardText() const {
    std::ostringstream s;
    for (int y = 0; y < game::kRows; ++y) {
      for (int x = 0; x < game::kColumns; ++x) {
        const game::CellCode c = m_.game.Board.at(x, y);
        s << (x ? " " : "") << (c == game::kEmpty ? std::string(".") : std::to_string(c));
      }
      s << '\n';
    }
    return s.str();
  }

  static std::string squaresText(const RecordingCanvas& canvas) {
    std::ostringstream s;
    // The preview canvases have 3 rows; any other canvas is printed with the well's kRows rows.
    const int rows = canvas.rows() == 3 ? 3 : game::kRows;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < canvas.columns(); ++x) {
        const int p = canvas.at(x, y);
        s << (x ? " " : "")
          << (p == RecordingCanvas::kNeverDrawn ? std::string(".") : std::to_string(p));
      }
      s << '\n';
    }
    return s.str();
  }

  void print(std::ostream& out) const {
    for (const Value& v : values_) {
      const std::string text = v.get();
      // A value with empty text prints as 'expect NAME', which expect reads back as an empty
      // value.
      out << "expect " << v.name << (text.empty() ? "" : " ") << text << '\n';
    }
    out << "expect board\n" << boardText();
    out << "expect well\n" << squaresText(m_.well);
    out << "expect preview SaiSai\n" << squaresText(m_.saiSai);
    out << "expect preview SaiSub\n" << squaresText(m_.saiSub);
  }

  Value& value(const Line& line, const std::string& name) {
    for (Value& v : values_)
      if (v.name == name) return v;
    Malformed(line, "unknown name '" + name + "'");
  }

  void addInt(const std::string& name, std::function<int64_t()> get, int64_t lo, int64_t hi,
              std::function<void(int64_t)> set, std::function<bool(int64_t)> valid = {}) {
    values_.push_back({name, false, [get] { return std::to_string(get()); },
                       [name, lo, hi, set, valid](const Line& line, const std::string& token) {
                         const int64_t v = ParseInt(line, token, lo, hi, name);
                         if (valid && !valid(v))
                           Malformed(line, name + " " + token + " is out of range");
                         set(v);
                       }});
  }
  void addDieState(const std::string& name, int32_t& state) {
    // A value above 20 is accepted only when it is kSpecialDie, and -1 is allowed as well.
    addInt(
        name, [&state] { return state; }, -1, game::kSpecialDie,
        [&state](int64_t v) { state = static_cast<int32_t>(v); },
        [](int64_t v) { return v <= 20 || v == game::kSpecialDie; });
  }
  void addState(const std::string& name, int32_t& state, int64_t lo, int64_t hi) {
    addInt(
        name, [&state] { return state; }, lo, hi,
        [&state](int64_t v) { state = static_cast<int32_t>(v); });
  }
  // Each label gives two values: Tag as an integer and Caption as text.
  void addLabel(const std::string& name, platform::Label& label) {
    addState(name + ".Tag", label.Tag, kInt32Min, kInt32Max);
    values_.push_back({name + ".Caption", true, [&label] { return label.Caption(); },
                       [&label](const Line&, const std::string& text) { label.setCaption(text); }});
  }
  void addTimer(platform::Timer& timer) {
    addInt(
        timer.name() + ".Enabled", [&timer] { return timer.Enabled() ? 1 : 0; }, 0, 1,
        [&timer](int64_t v) { timer.setEnabled(v == 1); });
    addInt(
        timer.name() + ".Interval", [&timer] { return timer.Interval(); }, 1, kInt32Max,
        [&timer](int64_t v) { timer.setInterval(static_cast<int>(v)); });
  }

  // The order here is the order in which print lists the values.
  void defineValues() {
    auto& g = m_.game;
    addState("SaiX", g.SaiX, -1, game::kColumns - 1);
    addState("SaiY", g.SaiY, -1, game::kRows - 1);
    addState("DropFlag", g.DropFlag, 0, 1);
    addState("GameOverFlag", g.GameOverFlag, 0, 1);
    addState("ClearTotal", g.ClearTotal, 0, kInt32Max);
    addState("ChainStep", g.ChainStep, 0, kInt32Max);
    addState("LandCount", g.LandCount, 0, kInt32Max);
    addState("SpecialDieLimit", g.SpecialDieLimit, 0, kInt32Max);
    addState("LeftEdgeCount", g.LeftEdgeCount, 0, kInt32Max);
    addState("RightEdgeCount", g.RightEdgeCount, 0, kInt32Max);
    addInt(
        "Paused", [&g] { return g.Paused; }, 0, 1,
        [&g](int64_t v) { v == 1 ? g.Pause() : g.Resume(); });
    addLabel("TokutenLabel", g.TokutenLabel);
    addLabel("SaiSpeedTimeLabel", g.SaiSpeedTimeLabel);
    addLabel("TopPointLabel", g.TopPointLabel);
    addLabel("GamerNameLabel", g.GamerNameLabel);
    addLabel("AllTopNameLabel", g.AllTopNameLabel);
    addLabel("AllTopPointLabel", g.AllTopPointLabel);
    addLabel("LankingLabel", g.LankingLabel);
    addState("Form2.Tag", m_.menu.Tag, 0, 1);
    addDieState("SaiSai.Tag", g.SaiSai.Tag);
    addDieState("SaiSub.Tag", g.SaiSub.Tag);
    addTimer(g.Timer1);
    addTimer(g.Timer2);
    addTimer(g.Timer3);
    addInt(
        "GameLebelRadioGroup.ItemIndex", [&g] { return g.GameLebelRadioGroup.ItemIndex; }, 0, 2,
        [&g](int64_t v) { g.GameLebelRadioGroup.ItemIndex = static_cast<int>(v); });
    addInt(
        "KeyTypeRadioGroup.ItemIndex", [&g] { return g.KeyTypeRadioGroup.ItemIndex; }, 0, 1,
        [&g](int64_t v) { g.KeyTypeRadioGroup.ItemIndex = static_cast<int>(v); });
    addInt(
        "Copies", [this] { return m_.copies(); }, 0, 0, [this](int64_t) { m_.resetCopies(); });
  }

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  int lineNumber_ = 0;
  std::vector<Line> blockLines_;
  std::string lastPrinted_;
  // The values defined from it hold references into it; values_ is declared later, so it is
  // destroyed first.
  Machine m_;
  std::vector<Value> values_;
};

}  // namespace

int RunScenario(std::istream& script, std::ostream& out, std::ostream& err) {
  // The machine is large and holds the whole game: keep it off the stack.
  auto runner = std::make_unique<Runner>(script, out, err);
  return runner->run();
}

}  // namespace mabeluta::sim
