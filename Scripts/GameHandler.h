#pragma once
// The game scene's controller: sets the board, the keyboard and the enter key up from the
// stored game, reads today's word, takes letters, erasures and guesses, asks the
// vocalisation service whether a guess is a word, colours cells and keys, decides after each
// accepted guess whether the game is won, goes on or is lost, and ends it: the outcome popups
// with their sounds and the finished game's statistic, two more tries and the word's reveal.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/GameState.h"
#include "Scripts/LetterKey.h"
#include "Scripts/Tries.h"
#include "platform/database.h"
#include "platform/engine.h"

namespace tivrel {

class AppHandler;
class UiHandler;

class GameHandler : public Component {
 public:
  /// The vocalisation service's answer; JSON fields map by exact name.
  struct NikudResponse {
    /// A JSON text holding a `NikudData` object.
    std::optional<std::string> nikud;
    /// Not read; taken when it is an integer, else left 0.
    std::int32_t CharsUsed = 0;
    /// Not read; taken when it is text, else left absent.
    std::optional<std::string> UserIp;
    /// The record of a JSON text; none when it is not a JSON object whose "nikud" is text.
    /// The other fields never refuse an answer.
    static std::optional<NikudResponse> parse(std::string_view text);
  };
  /// The text the service received and the same text with vocalisation marks where known.
  struct NikudData {
    /// The text the service received.
    std::optional<std::string> InputText;
    /// The text with vocalisation marks added.
    std::optional<std::string> OutputText;
    /// The record of a JSON text; none when it is not a JSON object with fields of these types.
    static std::optional<NikudData> parse(std::string_view text);
  };

  /// What the word check found out about a guess.
  enum class WordCheck {
    /// The service vocalised the guess: it is a word.
    Word,
    /// The service returned the guess unchanged: it is not a word.
    NotAWord,
    /// No usable answer came (no connection, a timeout, an error status, an unreadable body).
    Unchecked,
  };

  /// The label of the enter key when a guess is not a known word.
  static constexpr const char* kNoSuchWordText = "מילה לא במאגר";
  /// The label of the enter key when the guess could not be checked; enter tries again.
  static constexpr const char* kCheckFailedText = "לא ניתן לבדוק";
  /// How long a word check may take before it counts as failed.
  static constexpr std::chrono::milliseconds kWordCheckTimeout{10'000};
  /// The label of the enter key when there is no word to play today.
  static constexpr const char* kNoWordTodayText = "אין מילה להיום";

  /// The scene's light-theme root; set in the scene.
  Ref<Object> Light;
  /// The scene's dark-theme root; set in the scene.
  Ref<Object> Dark;
  /// The board of the shown theme.
  Ref<Tries> tries;
  /// "solo" or "ad": the game this scene plays.
  std::string currentGame = "solo";
  /// The enter key of the shown theme.
  Ref<Object> EnterKey;
  /// The backspace key of the shown theme.
  Ref<Object> Backspace;
  /// The application shell, through which the signed-in user is reached.
  Ref<AppHandler> appHandler;
  /// The document database that holds today's words: the backend component's, taken at start
  /// (null when there is no started backend).
  db::Database* db = nullptr;
  /// Today's word; none until it has been read.
  std::optional<std::string> word;
  /// True once the read of today's word has been answered.
  bool isWordFetched = false;
  /// When true an enter press does not show the loading look.
  bool enterKeyDisable = true;
  /// The signed-in user's games, the shell's own object; the scene's own copy once the day
  /// has changed under it (`keepOwnDay`).
  Games* games = nullptr;
  /// The game this scene plays, inside `games`.
  GameState* gameState = nullptr;
  /// Every letter key of the shown theme by its letter.
  std::map<std::string, Ref<LetterKey>> keyboard;
  /// Light-theme popups; set in the scene.
  Ref<Object> WinPopup, LosePopup, LoseRevealPopup, InfoPopup, SharePopup;
  /// Dark-theme popups; set in the scene.
  Ref<Object> WinPopup_dark, LosePopup_dark, LoseRevealPopup_dark, InfoPopup_dark, SharePopup_dark;

  /// The vocalisation service's base address ("https://host") for the game scenes of this
  /// engine; the path is appended.
  static void setNikudBaseAddress(Engine& engine, std::string address);
  /// The vocalisation service's base address in use on this engine.
  static const std::string& nikudBaseAddress(Engine& engine);
  /// How long the word checks started on this engine from now on may take (kWordCheckTimeout
  /// by default).
  static void setWordCheckTimeout(Engine& engine, std::chrono::milliseconds timeout);

  /// Finds the shell, applies the theme, finds the board and chooses the game.
  void awake() override;
  /// Finds the keys, restores the board and the keys, and starts reading today's word.
  void start() override;
  /// Stops listening to the physical keyboard.
  void onDestroy() override;
  /// The day changed while the scene is open: it goes on with a copy of the games it opened
  /// with, which are no longer the user's, so their later changes are not saved. The shell
  /// calls it just before it replaces the user's games.
  void keepOwnDay();

  /// Types a letter into the current cell.
  void setNextLetter(const std::string& letter);
  /// Erases the last letter of the current row.
  void backspace();
  /// Submits the current row when it is full.
  void checkWord();
  /// Switches the enter key's state: "ClickEnter", "Reset", "FullWordEntered", "noSuchWord",
  /// "checkFailed".
  void EnterKeyHandler(std::string_view action);
  /// Marks the enter key red with the not-in-list label.
  void wordNotExist();
  /// Marks the enter key with the could-not-check label; the next enter checks again.
  void wordNotChecked();
  /// Makes letter keys do nothing.
  void disableKeyboard();
  /// Lets letter keys type again.
  void enableKeyboard();
  /// Starts a routine that, after `delay` seconds, shows (`value`) or hides the popup named
  /// `type` of the shown theme and then runs `callback`. `firstTime` tells the end of the game
  /// just played ("Win", "Lose", "LoseReveal") from a popup shown again; showing plays the
  /// popup's sound, and the lose popup offers two more tries only when `canAddTwoMoreTries()`.
  Routine handlePopup(std::string type, float delay, bool value, std::function<void()> callback,
                      bool firstTime);
  /// Continues a game lost on its sixth regular row with two more rows: the last four rows
  /// move up, the two below are empty, and the keyboard and enter key are reset. Refused
  /// (and logged) for any other game.
  void addTwoMoreTries();
  /// True when the game was lost on its sixth regular row and may take two more rows.
  bool canAddTwoMoreTries() const;

  /// Shares a picture of the board with `textToShare`; with `hideValues` the picture shows
  /// only the coloured boxes, and the letters come back once it is taken (or the share fails).
  void shareTries(std::string textToShare, bool hideValues);
  /// A routine that captures `obj` into the screenshot file at the end of the frame and then
  /// calls `callback` with the file's path.
  Routine TakeSnapShotAndSave(Object* obj, std::function<void(const std::string&)> callback);
  /// Hands the picture and the text to the share library; a failure is thrown to the caller.
  void ShareImageOnAndroid(const std::string& imagePath, const std::string& shareText);

  /// Scene fields: the theme roots and the popups.
  void describe(Describer& d) override;

  /// Rotates `list` left by `shiftIndex` and drops its last `numberOfItemsToRemove` elements,
  /// in place. Throws std::invalid_argument for no list, a negative count or a `shiftIndex`
  /// not below the size, and std::out_of_range for a negative `shiftIndex`; when the two add up
  /// to the size or more it writes a line to standard output and leaves the list as it was.
  template <class T>
  static void ShiftAndTrimList(std::vector<T>* list, std::int32_t shiftIndex,
                               std::int32_t numberOfItemsToRemove) {
    if (list == nullptr || numberOfItemsToRemove < 0 ||
        static_cast<std::int64_t>(shiftIndex) >= static_cast<std::int64_t>(list->size())) {
      throw std::invalid_argument("Invalid list or parameters.");
    }
    const auto count = static_cast<std::int64_t>(list->size());
    if (static_cast<std::int64_t>(shiftIndex) + numberOfItemsToRemove >= count) {
      std::cout << "Cannot shift and trim as specified with the current list size." << std::endl;
      return;
    }
    if (shiftIndex < 0) {
      throw std::out_of_range("shiftIndex must not be negative.");
    }
    std::rotate(list->begin(), list->begin() + shiftIndex, list->end());
    list->resize(list->size() - static_cast<std::size_t>(numberOfItemsToRemove));
  }

 private:
  friend struct GameHandlerTestAccess;
  /// The command router reaches `revealWord`.
  friend class UiHandler;

  // Set-up.
  void InitKeyboard();
  void InitSavedTries();
  void InitEnterKey();
  void InitPopup();
  /// Waits until the read of today's word has been answered, then fills the word label.
  Routine revealWordTextWhenFetched();
  Routine FetchWordAndContinue();
  void listenToPhysicalKeyboard();

  // Word sources.
  void getTodaysWord();
  void takeTodaysWord(const Result<db::Document>& answer);
  Routine CheckWordExists(std::string word, std::function<void(WordCheck)> callback);

  // The play loop.
  std::string getCurrentTryWord() const;
  Routine SubmitGuess(std::string guess);
  void AnswerGuess(const std::string& guess, WordCheck answer);
  /// Judges the current row; `won` makes the turned row hop.
  void UpdateLettersState(bool won);
  void AddKeyboardIndicator(const LetterKey& key, std::int32_t status);
  static void setKeyStatus(LetterKey& key, std::int32_t status);
  void setCellStatus(int row, int cell, std::int32_t status);
  /// The look of a result on a cell.
  static void showCellStatus(Cell& c, std::int32_t status);
  void IncreaseRow();
  void ChangeEnterKeyText(const std::string& text);
  /// Gives the enter key a face colour and a label colour.
  void paintEnterKey(Color face, Color ink);
  void ChangeEnterToLoad();
  void ChangeEnterToNotLoad();
  /// The game just ended: records its statistic at once and shows the popup `name` a second
  /// later, then runs `callback`.
  void showOutcome(const std::string& name, std::function<void()> callback);
  void showNoWordToday();
  /// Ends a lost game by showing the word: the combo is lost and a solo game opens the ad game.
  void revealWord();
  /// Writes today's word into the label tagged "RevealedWord".
  void revealWordText();
  /// True while keys must leave the game alone: no game, a check pending, no row left to
  /// play, or a game over.
  bool inputLocked() const;
  /// A popup name with the fields of its light and dark popups.
  struct PopupPair {
    const char* type;
    const Ref<Object>* light;
    const Ref<Object>* dark;
  };
  /// The five popups by name.
  std::array<PopupPair, 5> popupPairs() const;
  /// The popup of a name in the theme shown now; null for an unknown name.
  Object* popupNamed(std::string_view type) const;

  // Sharing.
  /// Hides the letter of every cell of the board, in the board's cell order.
  void hideAllCellValues();
  /// Shows the letter of every cell of the board again.
  void showAllCellValues();

  /// Asks the shell to save the user's games and counters (after a judged row or an outcome).
  void saveProgress();

  /// The games of the day the scene opened with, once that day is over (`keepOwnDay`).
  Games ownDay;
  /// A guess has been sent and its answer not yet handled.
  bool checkPending = false;
  /// Failed reads of today's word so far (each is retried).
  int wordReadFailures = 0;
  /// Why there is no word to play, once the read has shown that there is none.
  std::string noWordReason;
  /// The enter key's face and label colours at rest, as the scene gives them.
  Color enterFaceAtRest{1, 1, 1, 1};
  Color enterInkAtRest{0, 0, 0, 1};
  /// Listener ids of the physical keyboard.
  int keyListener = -1;
  int textListener = -1;
};

}  // namespace tivrel
