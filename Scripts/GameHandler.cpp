/*
 * Runs one game of guessing a five-letter word on a six-row board. awake picks the stored game,
 * start draws it and begins fetching the word, and setNextLetter, backspace and checkWord then
 * change it. A full row passes through SubmitGuess, which asks a web service whether it is a word,
 * and AnswerGuess, which scores it, saves and opens the outcome popup. gameState is shared by
 * nearly all steps: Tries and Indicators are flat lists of cells, CurrentRow and CurrentCell the
 * cursor. The word is fetched by a separate routine, so typing can begin before it arrives.
 */
#include "Scripts/GameHandler.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "Scripts/AppHandler.h"
#include "Scripts/BoardMessage.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/MusicHandler.h"
#include "Scripts/PopupQueue.h"
#include "Scripts/SceneNames.h"
#include "Scripts/Scoring.h"
#include "Scripts/StatsCard.h"
#include "Scripts/StatusColors.h"
#include "Scripts/User.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/ui.h"

namespace tivrel {

namespace {

// Where and how long an engine's game scenes check their guesses, kept in its services.
struct WordCheckSettings {
  // While this is empty CheckWordExists sends no request and answers Unchecked.
  std::string baseAddress;
  std::chrono::milliseconds timeout = GameHandler::kWordCheckTimeout;
};

// Hands out a reference to the engine's own settings, so what the setters below write is what the
// next check reads.
WordCheckSettings& wordCheckOf(Engine& engine) {
  return engine.services().kept<WordCheckSettings>();
}

// Cells are numbered row by row in the saved lists: index i lies in row i / 5 and column i % 5, so
// index 13 is row 2, column 3, and a full board is 30 entries.
constexpr int kRows = 6;
constexpr int kCellsPerRow = 5;
// Pauses in seconds between reads of today's word: 1, 2, 4, 8, 16, 32, then 60 each time.
constexpr double kFirstRetryPause = 1;
constexpr double kLongestRetryPause = 60;
// The enter key's red face when a guess is refused, and the label on every coloured face:
// black reads on the red as on the result colours.
constexpr Color kRefusedFace{1, 0, 0, 1};
constexpr Color kInkOnColour{0, 0, 0, 1};

/// The Hebrew letter at the place of a Latin key on the standard Israeli layout.
const std::map<std::string, std::string>& latinToHebrew() {
  // Built once, on first use. The keys are lower case, so the caller lowers typed text first. The
  // semicolon, comma and full stop are here because those keys carry letters on this layout.
  static const std::map<std::string, std::string> table = {
      {"e", "ק"}, {"r", "ר"}, {"t", "א"}, {"y", "ט"}, {"u", "ו"}, {"i", "ן"}, {"o", "ם"},
      {"p", "פ"}, {"a", "ש"}, {"s", "ד"}, {"d", "ג"}, {"f", "כ"}, {"g", "ע"}, {"h", "י"},
      {"j", "ח"}, {"k", "ל"}, {"l", "ך"}, {";", "ף"}, {"z", "ז"}, {"x", "ס"}, {"c", "ב"},
      {"v", "ה"}, {"b", "נ"}, {"n", "מ"}, {"m", "צ"}, {",", "ת"}, {".", "ץ"}};
  return table;
}

/// Reads an optional text field; false when it is present and not text.
bool readText(const nlohmann::json& object, const char* name, std::optional<std::string>& into) {
  // An absent field returns true and leaves `into` untouched, so a caller that needs the field
  // must also test that it got a value. A JSON null counts as present and not text, hence false.
  const auto it = object.find(name);
  if (it == object.end()) return true;
  if (!it->is_string()) return false;
  into = it->get<std::string>();
  return true;
}

/// The first characters of an answer, for a log line.
std::string excerpt(std::string_view text) {
  // The limit is in bytes: Hebrew letters take two each in UTF-8, so an all-Hebrew text is cut
  // after 60 letters.
  constexpr size_t kMost = 120;
  return std::string(text.substr(0, kMost)) + (text.size() > kMost ? "..." : "");
}

}  // namespace

// The false passed to the JSON parser turns its exceptions off. Malformed text then gives a
// discarded value, which is not an object, and ends in nullopt like any other wrong shape.
std::optional<GameHandler::NikudResponse> GameHandler::NikudResponse::parse(std::string_view text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  NikudResponse response;
  if (!readText(json, "nikud", response.nikud) || !response.nikud) return std::nullopt;
  // The game reads nothing else, so an odd value elsewhere never costs the player a guess.
  if (!readText(json, "UserIp", response.UserIp)) response.UserIp.reset();
  // Read as 64 bits and checked before narrowing, so 3000000000 is skipped instead of wrapping to
  // a negative count. A fraction or text is skipped too, and the answer as a whole still counts.
  if (const auto it = json.find("CharsUsed"); it != json.end() && it->is_number_integer()) {
    using Count = std::numeric_limits<std::int32_t>;
    const auto count = it->get<std::int64_t>();
    if (count >= Count::min() && count <= Count::max())
      response.CharsUsed = static_cast<std::int32_t>(count);
  }
  return response;
}

// A missing InputText or OutputText is accepted here and left empty; only a field of the wrong
// type fails the parse. CheckWordExists therefore tests both before comparing them.
std::optional<GameHandler::NikudData> GameHandler::NikudData::parse(std::string_view text) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  NikudData data;
  if (!readText(json, "InputText", data.InputText) ||
      !readText(json, "OutputText", data.OutputText))
    return std::nullopt;
  return data;
}

// A check already under way keeps the address it started with, because CheckWordExists copies the
// settings first.
void GameHandler::setNikudBaseAddress(Engine& engine, std::string address) {
  wordCheckOf(engine).baseAddress = std::move(address);
}

const std::string& GameHandler::nikudBaseAddress(Engine& engine) {
  return wordCheckOf(engine).baseAddress;
}

void GameHandler::setWordCheckTimeout(Engine& engine, std::chrono::milliseconds timeout) {
  wordCheckOf(engine).timeout = timeout;
}

// ---- Set-up ----

void GameHandler::awake() {
  // This method can return early, leaving games and gameState null when there is no AppHandler or
  // no user, and tries null when the board is missing. The other methods test these pointers for
  // that reason.
  appHandler = Functions::getAppHandler(engine());
  if (!appHandler) {
    log::error("[GameHandler] no AppHandler in the scene; the game cannot start");
    return;
  }
  appHandler->HandleDarkMode(Light.get(), Dark.get());
  Object* board = engine().findWithTag(tags::Tries);
  tries = board ? board->getComponent<Tries>() : nullptr;
  if (!tries) log::error("[GameHandler] no board tagged \"Tries\" in the scene");
  if (!appHandler->user) {
    log::error("[GameHandler] nobody is signed in; the game cannot start");
    return;
  }
  // games and gameState point into the user's own record and are not copies, so each move changes
  // what the user holds at once. keepOwnDay is what cuts this tie.
  games = &appHandler->user->games;
  currentGame = games->getCurrentPlayableGame();
  // A one-time request for a particular game, which overrides the default choice. It is removed
  // once read, even when its value is unknown, so the next scene load chooses normally again.
  if (preferences::has("showGame")) {
    const std::string shown = preferences::getString("showGame");
    if (shown == soloGameName || shown == adGameName)
      currentGame = shown;
    else
      log::warning("[GameHandler] ignoring the stored game to show \"" + shown + "\"");
    preferences::remove("showGame");
  }
  // Opening a game starts it: NOT_STARTED becomes NORMAL_PLAYABLE. Any other status stays, so a
  // finished game opens as finished and InitPopup can show its outcome.
  gameState = &games->getGameState(currentGame);
  if (gameState->GameStatus == GameStatus::NOT_STARTED)
    gameState->GameStatus = GameStatus::NORMAL_PLAYABLE;
  // Reached only when games and gameState are both set, so whoever uses openGame finds a handler
  // with a game.
  appHandler->openGame = this;
}

// Copies the day's games into this handler and points games and gameState at the copy. From then
// on, replacing or changing the user's record no longer affects the game on screen. A second call
// does nothing, as games already points at ownDay.
void GameHandler::keepOwnDay() {
  if (!games || games == &ownDay) return;
  // Asked before games moves: afterwards gameState would still point into the old record, match
  // neither game of the copy, and an ad game would turn into the solo one.
  const bool playsAd = gameState == &games->ad;
  ownDay = *games;
  games = &ownDay;
  gameState = playsAd ? &ownDay.ad : &ownDay.solo;
}

void GameHandler::saveProgress() {
  if (appHandler) appHandler->SaveGames();
}

void GameHandler::start() {
  if (Object* music = engine().findWithTag(tags::Music))
    if (auto* player = music->getComponent<MusicHandler>()) player->changeMusic("game");
  EnterKey = engine().findWithTag(tags::EnterKey);
  Backspace = engine().findWithTag(tags::Backspace);
  if (!EnterKey) log::error("[GameHandler] no enter key tagged \"EnterKey\" in the scene");
  // The key's look at rest is the scene's: a white face in the light theme, a dark one in the
  // dark theme.
  if (Image* face = EnterKey ? EnterKey->getComponent<Image>() : nullptr)
    enterFaceAtRest = face->color();
  if (Label* label = EnterKey ? EnterKey->getComponentInChildren<Label>(true) : nullptr)
    enterInkAtRest = label->color();
  if (Button* erase = Backspace ? Backspace->getComponent<Button>() : nullptr)
    erase->addListener([this] { backspace(); });
  else
    log::error("[GameHandler] no backspace key tagged \"Backspace\" with a button in the scene");
  // A null database is accepted: getTodaysWord then counts every read as failed and the fetch
  // routine keeps retrying, while letters can still be typed.
  const FirebaseHandler* backend = FirebaseHandler::of(engine());
  db = backend ? backend->database : nullptr;
  // Without a game or a board nothing below may run, since those steps use both pointers
  // unchecked. No keyboard listeners are added and no word is fetched.
  if (!gameState || !tries) return;
  // The keyboard map is filled first because the text listener and the scoring look keys up in it.
  // The saved board is drawn before InitPopup schedules an outcome over it.
  InitKeyboard();
  InitSavedTries();
  InitEnterKey();
  InitPopup();
  listenToPhysicalKeyboard();
  startRoutine(FetchWordAndContinue());
}

// A negative number means no listener is registered. Both are set back to -1, so running this
// twice removes nothing twice.
void GameHandler::onDestroy() {
  if (keyListener >= 0) input::removeKeyListener(keyListener);
  if (textListener >= 0) input::removeTextListener(textListener);
  keyListener = textListener = -1;
}

// Indexes the scene's letter keys by their letter and repaints those with a saved result; a key
// with none keeps the scene's look. If two keys carry the same letter, the later one found takes
// the place in the map.
void GameHandler::InitKeyboard() {
  for (Object* o : engine().findAllWithTag(tags::LetterKey)) {
    LetterKey* key = o->getComponent<LetterKey>();
    if (!key) continue;
    const auto stored = gameState->KeyboardIndicators.find(key->letter);
    if (stored != gameState->KeyboardIndicators.end()) setKeyStatus(*key, stored->second);
    keyboard[key->letter] = key;
  }
}

void GameHandler::InitSavedTries() {
  // The board is drawn anew: what is still moving ends first, so no late turn repaints it.
  tries->stopMotion();
  // Letters and results are counted apart because the row being typed has letters but no results
  // yet. With 13 letters and 10 results, rows 0 and 1 are coloured, the 3 letters of row 2 only
  // get their text, and cells 13 to 29 are cleared. Comparing whole rows also keeps i inside
  // Indicators.
  const int letters = static_cast<int>(gameState->Tries.size());
  const int evaluatedRows = static_cast<int>(gameState->Indicators.size()) / kCellsPerRow;
  for (int i = 0; i < letters; ++i) {
    tries->setCellValue(i / kCellsPerRow, i % kCellsPerRow,
                        gameState->Tries[static_cast<size_t>(i)]);
    if (i / kCellsPerRow < evaluatedRows)
      setCellStatus(i / kCellsPerRow, i % kCellsPerRow,
                    gameState->Indicators[static_cast<size_t>(i)]);
  }
  for (int i = letters; i < kRows * kCellsPerRow; ++i) {
    tries->setCellValue(i / kCellsPerRow, i % kCellsPerRow, "");
    setCellStatus(i / kCellsPerRow, i % kCellsPerRow, storedOf(LetterResult::Neutral));
  }
  // With a full row CurrentCell is 5 and after the last row CurrentRow is 6, both off the board,
  // so the cell is tested before it gets the focus.
  if (Cell* current = tries->getCell(gameState->CurrentRow, gameState->CurrentCell))
    current->focus();
}

void GameHandler::InitEnterKey() {
  // A saved full row needs the state the fifth letter would have left: letters locked and the
  // enter key ready. Finished games also come through here, since their cursor stays at 5;
  // inputLocked then refuses their presses.
  if (gameState->CurrentCell == kCellsPerRow) EnterKeyHandler("FullWordEntered");
}

void GameHandler::InitPopup() {
  // Reopens the outcome of a game that was already over, with firstTime false and no new
  // statistic. The revealed word has to wait for the fetch, which start begins only after this
  // call.
  switch (gameState->GameStatus) {
    case GameStatus::WIN:
      startRoutine(handlePopup("Win", 1, true, {}, false));
      break;
    case GameStatus::LOSE:
      startRoutine(handlePopup("Lose", 1, true, {}, false));
      break;
    case GameStatus::LOSE_REVEALED:
      startRoutine(handlePopup(
          "LoseReveal", 1, true, [this] { startRoutine(revealWordTextWhenFetched()); }, false));
      break;
    default:
      break;
  }
}

// Physical keys click the on-screen buttons instead of calling the game, so both ways of typing
// run the same listeners. The handlers hold a Ref and test it, because a key may arrive when this
// component is gone or disabled.
void GameHandler::listenToPhysicalKeyboard() {
  const Ref<GameHandler> self(this);
  const auto press = [](const Ref<Object>& key) {
    if (Button* button = key ? key->getComponent<Button>() : nullptr) button->click();
  };
  keyListener = input::addKeyListener([self, press](input::Key key) {
    if (!self || !self->isActiveAndEnabled()) return;
    if (key == input::Key::Return) press(self->EnterKey);
    if (key == input::Key::Backspace) press(self->Backspace);
  });
  textListener = input::addTextListener([self](const std::string& typed) {
    if (!self || !self->isActiveAndEnabled()) return;
    std::string letter = typed;
    // Only one-byte text is lowered: "T" becomes "t" and then "א". A Hebrew letter is two bytes in
    // UTF-8 and goes to the lookup as it is. The cast is needed because tolower is undefined for
    // negative values.
    if (letter.size() == 1)
      letter[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0])));
    if (const auto latin = latinToHebrew().find(letter); latin != latinToHebrew().end())
      letter = latin->second;
    // Looked up with find, since indexing the map would add a null key for each unknown text, such
    // as a digit.
    const auto key = self->keyboard.find(letter);
    if (key == self->keyboard.end() || !key->second) return;
    if (Button* button = key->second->button.get()) button->click();
  });
}

// ---- Word sources ----

Routine GameHandler::FetchWordAndContinue() {
  double pause = kFirstRetryPause;
  while (true) {
    // Counted before the read starts: without a database getTodaysWord fails before it returns,
    // and a count taken afterwards would miss that failure and wait on.
    const int failuresBefore = wordReadFailures;
    getTodaysWord();
    co_await waitUntil(
        [this, failuresBefore] { return isWordFetched || wordReadFailures > failuresBefore; });
    // Also true when the answer was that there is no word today, so the retries end then as well.
    if (isWordFetched) co_return;
    co_await waitSeconds(pause);
    pause = std::min(pause * 2, kLongestRetryPause);
  }
}

// Makes one attempt. Its outcome shows only through isWordFetched or a higher wordReadFailures,
// and an attempt that changed neither would leave FetchWordAndContinue waiting.
void GameHandler::getTodaysWord() {
  if (!db) {
    ++wordReadFailures;
    log::error("[GameHandler] reading today's word failed: no database handle; retrying");
    return;
  }
  const Ref<GameHandler> self(this);
  db->get("todays_words", currentGame).then([self](const Result<db::Document>& answer) {
    if (self) self->takeTodaysWord(answer);
  });
}

// Sorts an answer into three cases. A failed read raises wordReadFailures and is tried again; a
// day without a usable word sets isWordFetched and noWordReason but leaves word empty; a good
// answer sets both isWordFetched and word.
void GameHandler::takeTodaysWord(const Result<db::Document>& answer) {
  const std::string where = "todays_words/" + currentGame;
  if (!answer.ok()) {
    ++wordReadFailures;
    log::warning("[GameHandler] reading " + where + " failed: " + answer.error().message +
                 "; retrying");
    return;
  }
  const db::Document& document = answer.value();
  if (!document.exists) {
    isWordFetched = true;
    noWordReason = where + " does not exist";
    log::warning("[GameHandler] no word for today: " + noWordReason);
    return;
  }
  const auto field = document.fields.find("word");
  // Unlike a missing document, which is final, a document without a text field "word" counts as a
  // failed read and is asked for again.
  if (field == document.fields.end() || !field->is_string()) {
    ++wordReadFailures;
    log::warning("[GameHandler] reading " + where +
                 " failed: its field \"word\" is missing or not text; retrying");
    return;
  }
  isWordFetched = true;
  const std::string text = field->get<std::string>();
  // Counts characters and not bytes, as five Hebrew letters are ten bytes in UTF-8. isWordFetched
  // is already set, so a word of the wrong length is final and not retried.
  if (crypto::utf8Characters(text).size() != static_cast<size_t>(kCellsPerRow)) {
    noWordReason = where + " holds \"" + text + "\", which is not five letters";
    log::warning("[GameHandler] no word for today: " + noWordReason);
    return;
  }
  word = text;
}

// Calls the callback exactly once on each path. Every kind of trouble, from a missing address to
// an odd answer, gives Unchecked, so that a service failure is never shown to the player as a
// wrong word.
Routine GameHandler::CheckWordExists(std::string guess, std::function<void(WordCheck)> callback) {
  // A copy, because this routine is suspended during the request and the settings may be changed
  // meanwhile.
  const WordCheckSettings settings = wordCheckOf(engine());
  if (settings.baseAddress.empty()) {
    log::error("API Error: no vocalisation service address is set");
    callback(WordCheck::Unchecked);
    co_return;
  }
  std::vector<std::pair<std::string, std::string>> form;
  form.emplace_back("text", guess);
  form.emplace_back("isLogged", "false");
  const http::Timeouts limit{settings.timeout, settings.timeout};
  const Result<http::Response> answer =
      co_await http::postForm(settings.baseAddress + "/nikud/NikudText", form, {}, limit);
  if (!answer.ok()) {
    log::error("API Error: " + answer.error().message);
    callback(WordCheck::Unchecked);
    co_return;
  }
  // The test above asks whether an answer came at all; this one asks whether its HTTP status is a
  // success.
  if (!answer.value().ok()) {
    log::error("API Error: " + answer.value().statusText());
    callback(WordCheck::Unchecked);
    co_return;
  }
  // The answer is JSON whose "nikud" field is itself JSON written as text, so it takes two parses.
  const auto response = NikudResponse::parse(answer.value().body);
  const auto data = response ? NikudData::parse(*response->nikud) : std::nullopt;
  if (!data || !data->InputText || !data->OutputText) {
    log::error("[GameHandler] the vocalisation answer is not of the expected shape: " +
               excerpt(answer.value().body));
    callback(WordCheck::Unchecked);
    co_return;
  }
  // The service adds vowel signs to words it knows. Text that comes back unchanged is therefore
  // taken as not a word, and any difference as a word.
  callback(*data->InputText != *data->OutputText ? WordCheck::Word : WordCheck::NotAWord);
}

// ---- The play loop ----

bool GameHandler::inputLocked() const {
  // checkPending holds the row still while its guess is being judged; otherwise a letter could be
  // erased between sending the guess and colouring it.
  if (!gameState || !tries || checkPending) return true;
  // Past the last row (the outcome popup or the reveal still to come) nothing is left to type.
  if (gameState->CurrentRow >= kRows) return true;
  // addTwoMoreTries leaves the status at LOSE, so LOSE locks the input only while twoMoreTries is
  // false.
  const GameStatus status = gameState->GameStatus;
  return status == GameStatus::WIN || status == GameStatus::LOSE_REVEALED ||
         (status == GameStatus::LOSE && !gameState->twoMoreTries);
}

void GameHandler::setNextLetter(const std::string& letter) {
  if (inputLocked() || gameState->KeyboardDisabled) return;
  // KeyboardDisabled alone is not enough: after a refused word, "Reset" has cleared it although
  // the row is still full. The cell count is then what stops a sixth letter.
  if (gameState->CurrentCell >= kCellsPerRow || gameState->CurrentRow >= kRows) return;
  EnterKeyHandler("Reset");
  if (Cell* current = tries->getCell(gameState->CurrentRow, gameState->CurrentCell))
    current->unfocus();
  // Appended together with the step of CurrentCell below, so that Tries always ends at the cursor:
  // row 2 with 3 letters typed means 13 entries.
  gameState->Tries.push_back(letter);
  if (Cell* typed = tries->getCell(gameState->CurrentRow, gameState->CurrentCell)) {
    typed->setValue(letter);
    typed->pop();
  }
  ++gameState->CurrentCell;
  // The fifth letter locks further letters and readies the enter key. There is no next cell to
  // focus.
  if (gameState->CurrentCell == kCellsPerRow) {
    EnterKeyHandler("FullWordEntered");
  } else if (Cell* next = tries->getCell(gameState->CurrentRow, gameState->CurrentCell)) {
    next->focus();
  }
}

// Unlike setNextLetter this does not test KeyboardDisabled, because a full row must still be
// erasable.
void GameHandler::backspace() {
  if (inputLocked()) return;
  Functions::playPop(engine(), 0.15f);
  EnterKeyHandler("Reset");
  // In an empty row the press only resets the enter key. It never steps back into a judged row,
  // whose letters already have results.
  if (gameState->CurrentCell < 1 || gameState->CurrentCell > kCellsPerRow) return;
  if (gameState->CurrentCell < kCellsPerRow)
    if (Cell* current = tries->getCell(gameState->CurrentRow, gameState->CurrentCell))
      current->unfocus();
  // The cursor stands after the last letter, so it moves first: at 3, the letter in column 2 is
  // erased and that cell gets the focus.
  --gameState->CurrentCell;
  if (!gameState->Tries.empty()) gameState->Tries.pop_back();
  if (Cell* erased = tries->getCell(gameState->CurrentRow, gameState->CurrentCell)) {
    erased->focus();
    erased->setValue("");
  }
}

void GameHandler::checkWord() {
  if (inputLocked()) return;
  // A short row is answered on the spot with a shake, and no request is sent.
  if (gameState->CurrentCell < kCellsPerRow) {
    tries->shakeRow(gameState->CurrentRow);
    return;
  }
  // The guess is read and the input locked before the routine starts, so the text sent and the row
  // scored later are the same. A second press of enter finds checkPending set and does nothing.
  const std::string guess = getCurrentTryWord();
  EnterKeyHandler("ClickEnter");
  checkPending = true;
  startRoutine(SubmitGuess(guess));
}

Routine GameHandler::SubmitGuess(std::string guess) {
  const int failuresBefore = wordReadFailures;
  WordCheck answer = WordCheck::Unchecked;
  // The lambda may write to the local variable because this routine stays suspended, with its
  // locals alive, until the check has ended.
  co_await CheckWordExists(guess, [&answer](WordCheck checked) { answer = checked; });
  // The guess may be ahead of the word. A read that fails after this routine began also ends the
  // wait, so the player gets an answer instead of sitting through the growing retry pauses.
  co_await waitUntil([this, failuresBefore] {
    return word || isWordFetched || wordReadFailures > failuresBefore;
  });
  checkPending = false;
  if (!word) {
    showNoWordToday();
    co_return;
  }
  AnswerGuess(guess, answer);
}

// Called only once word is set. "Reset" comes first to end the loading look, and a refusal then
// paints over it. A refused or unchecked guess uses up no row and saves nothing; its letters stay
// for the player to erase or send again.
void GameHandler::AnswerGuess(const std::string& guess, WordCheck answer) {
  EnterKeyHandler("Reset");
  if (answer == WordCheck::Unchecked) {
    EnterKeyHandler("checkFailed");
    return;
  }
  if (answer == WordCheck::NotAWord) {
    EnterKeyHandler("noSuchWord");
    tries->shakeRow(gameState->CurrentRow);
    return;
  }
  const bool won = guess == *word;
  // Must come before IncreaseRow, as it reads and colours the row under the cursor.
  UpdateLettersState(won);
  if (won) {
    gameState->GameStatus = GameStatus::WIN;
    if (appHandler && appHandler->user) appHandler->user->countGameEnd(*gameState);
    // Finishing the solo game makes the ad game available from its start; revealWord does the same
    // after a loss.
    if (gameState->gameName == soloGameName) games->ad.GameStatus = GameStatus::NOT_STARTED;
    // Saved before the outcome's statistic is recorded, so the two never disagree.
    saveProgress();
    showOutcome("Win", {});
    return;
  }
  // After the sixth row CurrentRow goes from 5 to 6, which equals kRows and means the board is
  // used up. With twoMoreTries the status is LOSE already, so that second end is not counted
  // again.
  IncreaseRow();
  if (gameState->CurrentRow >= kRows && !gameState->twoMoreTries) {
    gameState->GameStatus = GameStatus::LOSE;
    if (appHandler && appHandler->user) appHandler->user->countGameEnd(*gameState);
  }
  saveProgress();
  if (gameState->CurrentRow < kRows) return;
  // The last of the extra tries failed, so the word is revealed, but only in the callback: its
  // label belongs on the popup, which opens later.
  if (gameState->twoMoreTries) {
    showOutcome("LoseReveal", [this] {
      Functions::playLose(engine(), 0.05f);
      revealWord();
    });
    return;
  }
  showOutcome("Lose", {});
}

// The guess stays on the board and checkPending is already off, so pressing enter again sends it
// once more, by which time the word may have been read.
void GameHandler::showNoWordToday() {
  EnterKeyHandler("Reset");
  paintEnterKey(kRefusedFace, kInkOnColour);
  ChangeEnterKeyText(kNoWordTodayText);
  log::warning(
      "[GameHandler] a guess waits for today's word, but there is none: " +
      (noWordReason.empty() ? std::string("the word could not be read yet") : noWordReason));
}

std::string GameHandler::getCurrentTryWord() const {
  std::string guess;
  for (int i = 0; i < kCellsPerRow; ++i)
    if (const Cell* c = tries->getCell(gameState->CurrentRow, i)) guess += c->getValue();
  return guess;
}

// Scores the current row against the word and records the result in gameState before any
// animation. AnswerGuess saves right after this call, so the save holds the results even though
// the colours appear only as the row turns.
void GameHandler::UpdateLettersState(bool won) {
  const std::string guess = getCurrentTryWord();
  const std::vector<std::string> letters = crypto::utf8Characters(guess);
  Functions::playTing(engine(), 0.3f);
  // The results are the game's at once; the row turns to show them and the keys follow.
  std::vector<std::int32_t> results;
  // Copied into the closure below as Refs, since the keys are painted after the turn and each may
  // be gone by then.
  std::vector<std::pair<Ref<LetterKey>, std::int32_t>> keyLooks;
  const std::vector<LetterResult> scored = scoreGuess(guess, *word);
  for (size_t i = 0; i < scored.size(); ++i) {
    const std::int32_t result = storedOf(scored[i]);
    results.push_back(result);
    gameState->Indicators.push_back(result);
    const auto key = keyboard.find(i < letters.size() ? letters[i] : std::string());
    if (key == keyboard.end() || !key->second) continue;
    AddKeyboardIndicator(*key->second, result);
    keyLooks.emplace_back(key->second, result);
  }
  tries->revealRow(
      gameState->CurrentRow,
      [results](Cell& c, int position) {
        if (position < static_cast<int>(results.size()))
          showCellStatus(c, results[static_cast<size_t>(position)]);
      },
      [keyLooks] {
        for (const auto& [key, result] : keyLooks)
          if (key) setKeyStatus(*key, result);
      },
      won);
}

// Keeps the larger of the old and new stored number, so a later guess cannot lower what is saved
// for a letter. A letter without an entry starts at 0.
void GameHandler::AddKeyboardIndicator(const LetterKey& key, std::int32_t status) {
  std::int32_t& stored = gameState->KeyboardIndicators[key.letter];
  stored = std::max(stored, status);
}

void GameHandler::setKeyStatus(LetterKey& key, std::int32_t status) {
  switch (resultOfStored(status)) {
    case LetterResult::Absent:
      key.changeToWrong();
      break;
    case LetterResult::Elsewhere:
      key.changeToHalfCorrect();
      break;
    case LetterResult::InPlace:
      key.changeToCorrect();
      break;
    case LetterResult::Neutral:
      break;  // a key keeps its look
  }
}

void GameHandler::setCellStatus(int row, int cell, std::int32_t status) {
  if (Cell* c = tries->getCell(row, cell)) showCellStatus(*c, status);
}

// Unlike a key, a cell is set back to neutral: InitSavedTries needs this for rows that were
// coloured before addTwoMoreTries emptied them.
void GameHandler::showCellStatus(Cell& c, std::int32_t status) {
  switch (resultOfStored(status)) {
    case LetterResult::Absent:
      c.changeToWrong();
      break;
    case LetterResult::Elsewhere:
      c.changeToHalfCorrect();
      break;
    case LetterResult::InPlace:
      c.changeToCorrect();
      break;
    case LetterResult::Neutral:
      c.changeToNeutral();
      break;
  }
}

// Past the last row CurrentCell is left at 5 and CurrentRow at 6. inputLocked and
// canAddTwoMoreTries both read that 6 as a full board.
void GameHandler::IncreaseRow() {
  ++gameState->CurrentRow;
  if (gameState->CurrentRow > kRows - 1) return;
  gameState->CurrentCell = 0;
  if (Cell* first = tries->getCell(gameState->CurrentRow, 0)) first->focus();
}

// ---- The enter key ----

void GameHandler::paintEnterKey(Color face, Color ink) {
  if (Image* image = EnterKey ? EnterKey->getComponent<Image>() : nullptr) image->setColor(face);
  if (Label* label = EnterKey ? EnterKey->getComponentInChildren<Label>(true) : nullptr)
    label->setColor(ink);
}

// Moves the enter key between its looks and, on "Reset" and "FullWordEntered", unlocks or locks
// the letters as well. enterKeyDisable only decides whether a press shows the loading look;
// checkWord does not ask it. "RETNE" is ENTER reversed for a right-to-left label. An unknown
// action does nothing.
void GameHandler::EnterKeyHandler(std::string_view action) {
  if (action == "ClickEnter") {
    if (!enterKeyDisable) ChangeEnterToLoad();
  } else if (action == "Reset") {
    if (gameState) gameState->KeyboardDisabled = false;
    ChangeEnterToNotLoad();
    ChangeEnterKeyText("RETNE");
    enterKeyDisable = true;
    paintEnterKey(enterFaceAtRest, enterInkAtRest);
  } else if (action == "FullWordEntered") {
    if (gameState) gameState->KeyboardDisabled = true;
    enterKeyDisable = false;
    paintEnterKey(statusColor(LetterResult::InPlace), kInkOnColour);
  } else if (action == "noSuchWord") {
    wordNotExist();
  } else if (action == "checkFailed") {
    wordNotChecked();
  }
}

void GameHandler::wordNotExist() {
  paintEnterKey(kRefusedFace, kInkOnColour);
  ChangeEnterKeyText(kNoSuchWordText);
  if (BoardMessage* message = BoardMessage::find(engine())) message->show(kNoSuchWordText);
}

void GameHandler::wordNotChecked() {
  paintEnterKey(statusColor(LetterResult::Elsewhere), kInkOnColour);
  ChangeEnterKeyText(kCheckFailedText);
  if (BoardMessage* message = BoardMessage::find(engine())) message->show(kCheckFailedText);
  // A new check is a new wait for the service, so it shows the loading look again.
  enterKeyDisable = false;
}

void GameHandler::disableKeyboard() {
  if (gameState) gameState->KeyboardDisabled = true;
}

void GameHandler::enableKeyboard() {
  if (gameState) gameState->KeyboardDisabled = false;
}

void GameHandler::ChangeEnterKeyText(const std::string& text) {
  if (Label* label = EnterKey ? EnterKey->getComponentInChildren<Label>(true) : nullptr)
    label->setText(text);
}

void GameHandler::ChangeEnterToLoad() {
  if (Label* label = EnterKey ? EnterKey->getComponentInChildren<Label>(true) : nullptr)
    label->setEnabled(false);
  // Only the loader's image is switched. Its object stays active, so the search by tag finds it
  // again when the loading ends.
  if (Object* loader = engine().findWithTag(tags::Loader))
    if (Image* spinner = loader->getComponent<Image>()) spinner->setEnabled(true);
  if (Image* face = EnterKey ? EnterKey->getComponent<Image>() : nullptr) face->setEnabled(true);
}

void GameHandler::ChangeEnterToNotLoad() {
  if (Label* label = EnterKey ? EnterKey->getComponentInChildren<Label>(true) : nullptr)
    label->setEnabled(true);
  if (Object* loader = engine().findWithTag(tags::Loader))
    if (Image* spinner = loader->getComponent<Image>()) spinner->setEnabled(false);
}

// ---- Outcomes ----

void GameHandler::showOutcome(const std::string& name, std::function<void()> callback) {
  // The statistic is recorded as the game ends, just after its counters were saved, and not
  // with the popup a second later: a game killed in between keeps both or neither.
  if (gameState) {
    if (FirebaseHandler* backend = FirebaseHandler::of(engine()))
      backend->addStatistic(gameState->gameName, gameState->GameStatus, gameState->twoMoreTries,
                            games ? games->Date : std::string());
    else
      log::warning("[GameHandler] no backend: the statistic of the finished game is not recorded");
  }
  startRoutine(handlePopup(name, 1, true, std::move(callback), true));
}

// Holds pointers to the popup fields, not their values, so popupNamed reads what a field refers to
// at the time it is asked.
std::array<GameHandler::PopupPair, 5> GameHandler::popupPairs() const {
  return {{{"Win", &WinPopup, &WinPopup_dark},
           {"Lose", &LosePopup, &LosePopup_dark},
           {"LoseReveal", &LoseRevealPopup, &LoseRevealPopup_dark},
           {"Share", &SharePopup, &SharePopup_dark},
           {"Info", &InfoPopup, &InfoPopup_dark}}};
}

Object* GameHandler::popupNamed(std::string_view type) const {
  const bool dark = appHandler && appHandler->isDarkModeEnabled();
  for (const PopupPair& pair : popupPairs())
    if (type == pair.type) return (dark ? *pair.dark : *pair.light).get();
  return nullptr;
}

// Takes its text and callback by value because it outlives the call that started it. The popup is
// looked up after the waits, so the theme in force at that time decides between light and dark.
Routine GameHandler::handlePopup(std::string type, float delay, bool value,
                                 std::function<void()> callback, bool firstTime) {
  co_await waitSeconds(delay);
  // An outcome opens over a board at rest: the judged row has turned (and hopped) first.
  const bool outcome = type == "Win" || type == "Lose" || type == "LoseReveal";
  if (value && outcome && tries && tries->moving())
    co_await waitUntil([this] { return !tries || !tries->moving(); });
  Object* popup = popupNamed(type);
  // The callback still runs without a popup, so a missing one does not stop revealWord from ending
  // and saving the game.
  if (!popup) {
    if (callback) callback();
    co_return;
  }
  if (!value) {
    PopupQueue::close(popup, PopupShows::Object);
    if (callback) callback();
    co_return;
  }
  // The revealed word replaces the lose popup, whose offers no longer apply once it shows.
  if (type == "LoseReveal") PopupQueue::close(popupNamed("Lose"), PopupShows::Object);
  // A popup waiting behind another one opens, with its sound and callback, when that one closes.
  const Ref<GameHandler> self(this);
  const Ref<Object> shown(popup);
  // This may run much later, behind another popup, so the handler and the popup are tested again
  // and the button and statistics are set from the state at opening. On the first "LoseReveal" no
  // sound is played here, as AnswerGuess's callback plays it.
  PopupQueue::open(popup, PopupShows::Object, [self, shown, type, firstTime, callback] {
    if (!self || !shown) return;
    if (type == "Lose")
      if (Object* more = Functions::GetChildWithName(shown.get(), names::TwoMoreTriesButton))
        more->setActive(self->canAddTwoMoreTries());
    if (self->gameState && self->appHandler && self->appHandler->user)
      if (StatsCard* card = shown->getComponentInChildren<StatsCard>(true))
        card->show(*self->appHandler->user, self->gameState);
    if (type == "Win") Functions::playWin(self->engine(), 0.3f);
    if (type == "Lose" || (type == "LoseReveal" && !firstTime))
      Functions::playLose(self->engine(), 0.05f);
    if (callback) callback();
  });
}

// The lists must hold exactly 30 entries each, because addTwoMoreTries drops a fixed 10 and then
// places the cursor by row number. Once granted, twoMoreTries makes this false for the rest of the
// game.
bool GameHandler::canAddTwoMoreTries() const {
  constexpr size_t kBoardCells = kRows * kCellsPerRow;
  return gameState && tries && gameState->GameStatus == GameStatus::LOSE &&
         !gameState->twoMoreTries && gameState->CurrentRow == kRows &&
         gameState->Tries.size() == kBoardCells && gameState->Indicators.size() == kBoardCells;
}

void GameHandler::addTwoMoreTries() {
  if (!canAddTwoMoreTries()) {
    log::warning("[GameHandler] two more tries are only for a game lost on its sixth row");
    return;
  }
  constexpr int kDroppedCells = 2 * kCellsPerRow;
  // The two oldest rows go: 30 entries become 20, rows 2 to 5 move up to rows 0 to 3, and rows 4
  // and 5 are free. The cursor is then set to 6 - 2 = 4. Letters and results must shift alike, or
  // colours would land on the wrong letters. KeyboardIndicators stays, so the keys keep what the
  // dropped rows taught.
  ShiftAndTrimList(&gameState->Tries, kDroppedCells, kDroppedCells);
  ShiftAndTrimList(&gameState->Indicators, kDroppedCells, kDroppedCells);
  InitSavedTries();
  gameState->twoMoreTries = true;
  gameState->CurrentCell = 0;
  gameState->CurrentRow = kRows - 2;
  // The sixth row left the letters locked and the enter key in its ready face; this clears both
  // before typing resumes.
  EnterKeyHandler("Reset");
  if (Cell* first = tries->getCell(gameState->CurrentRow, 0)) first->focus();
  saveProgress();
}

// The status is saved before the label is written, so a scene without that label still records the
// reveal.
void GameHandler::revealWord() {
  if (!gameState || !games) return;
  gameState->GameStatus = GameStatus::LOSE_REVEALED;
  if (appHandler && appHandler->user) appHandler->user->comboCount = 0;
  if (gameState->gameName == soloGameName) games->ad.GameStatus = GameStatus::NOT_STARTED;
  saveProgress();
  revealWordText();
}

// The label is searched by tag, so the popup carrying it has to be showing already. When there is
// no word, the label is emptied.
void GameHandler::revealWordText() {
  Object* holder = engine().findWithTag(tags::RevealedWord);
  Label* label = holder ? holder->getComponent<Label>() : nullptr;
  if (!label) {
    log::warning("[GameHandler] no shown label tagged \"RevealedWord\" for the word");
    return;
  }
  label->setText(word.value_or(""));
}

Routine GameHandler::revealWordTextWhenFetched() {
  // Waits for isWordFetched and not for word: on a day without a word the wait still ends, and the
  // label is left empty.
  co_await waitUntil([this] { return isWordFetched; });
  revealWordText();
}

// These names tie the scene's data to the references. A further popup needs its light and dark
// fields here, and an entry in popupPairs, before popupNamed can find it.
void GameHandler::describe(Describer& d) {
  d.field("Light", Light);
  d.field("Dark", Dark);
  d.field("WinPopup", WinPopup);
  d.field("LosePopup", LosePopup);
  d.field("LoseRevealPopup", LoseRevealPopup);
  d.field("InfoPopup", InfoPopup);
  d.field("SharePopup", SharePopup);
  d.field("WinPopup_dark", WinPopup_dark);
  d.field("LosePopup_dark", LosePopup_dark);
  d.field("LoseRevealPopup_dark", LoseRevealPopup_dark);
  d.field("InfoPopup_dark", InfoPopup_dark);
  d.field("SharePopup_dark", SharePopup_dark);
}

}  // namespace tivrel
