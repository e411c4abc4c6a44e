// core/defines.h - the enumerations and constants every part of the game shares.
//
// The numbers are part of the game's external form: the settings file stores enumerations as their
// integer values and event payloads carry them, so every value here is fixed, gaps and shared
// numbers included. The enumerations are members of Defines and are also reachable as App::X.
#pragma once

#include <cstdint>
#include <string_view>

namespace App {

struct Defines {
  // The numbered events of the event bus.
  enum class Events : int32_t {
    None = 0,
    SocketConnect = 1,
    SocketDisconnect = 2,
    EntityRemove = 3,
    EntityNew = 4,
    EntitySet = 5,
    ClientLeave = 6,
    MatchNew = 7,
    MatchRefresh = 8,
    MatchLeave = 9,
    MatchListSend = 10,
    MatchGameSend = 11,
    ShowOnlineMatchSetup = 12,
    ShowSelectTimerModal = 13,
    ShowSelectTimeModal = 14,
    ShowSelectRulesModal = 15,
    ShowSelectStoneModal = 16,
    SendOnlineMatchSetup = 17,
    SelectSetTimer = 18,
    SelectSetTime = 19,
    SelectSetRules = 20,
    SelectSetStone = 21,
    RefreshMatchList = 22,
    JoinMatch = 23,
    NewMatch = 24,
    ClientMatchStonePut = 25,
    ClientMatchReadySet = 26,
    ClientMatchUpdate = 27,
    ClientMatchLeave = 28,
    ServerMatchStonePut = 29,
    ClientLookBack = 30,
    ClientLookForward = 31,
    ClientMatchStonePutWithMarker = 32,
    ServerStartMatch = 33,
    ServerJoinMatch = 34,
    ClientMatchStonePutDone = 35,
    ClientMatchDataUpdateDone = 36,
    ClientMatchPlayersUpdateDone = 37,
    WaitOpponentToJoin = 38,
    MatchStart = 39,
    Game_End = 40,
    Game_End_Done = 41,
    Game_Start = 42,
    Game_Tick = 43,
    MatchCreate = 44,
    MatchSet = 45,
    Clear_Board = 46,
    Turn_Start = 47,
    Local_Match_Start = 48,
    Local_Game_Start = 49,
    Local_Game_Put = 50,
    Local_Game_Bot_Put = 51,
    Local_Game_Bot_Debug = 52,
    SelectSetOpponent = 53,
    ShowSelectOpponentModal = 54,
    ShowSelectAITimeModal = 55,
    SelectSetAILevel = 56,
    Player_Move = 57,
    RefreshBoard = 58,
    Player_Undo = 59,
    Slot_Put = 60,
    Slot_Click = 61,
    Undo = 62,
    Slot_Undo = 63,
    SlotColumn_Click = 64,
    Slot_Highlight = 65,
    Slot_PutWin = 66,
    Slot_Clear = 67,
    Slot_ClearAll = 68,
    Slot_Highlight_Win = 69,
    CloseSettingsModal = 70,
    CloseSettings = 71,
    ShowMatchSetup = 72,
    ShowSettings = 73,
    CloseMatchSetup = 74,
    CloseMatch = 75,
    DimSlot = 76,
    UnDimSlot = 77,
    UnDimSlotAll = 78,
    SelectSetWinRow = 79,
    SelectSetBoardHeight = 80,
    SelectSetBoardWidth = 81,
    GameStart = 82,
    GameUndo = 83,
    TurnStart = 84,
    MatchLocalStartClick = 85,
    MatchLocalSetupStartClick = 86,
    ShowMainMenu = 87,
    ShowSettingsClick = 88,
    CloseSettingsClick = 89,
    CloseMatchSetupClick = 90,
    ShowCreditsClick = 91,
    ShowCredits = 92,
    CloseCreditsClick = 93,
    CloseCredits = 94,
    HintClick = 95,
  };

  // The kind of a side's clock.
  enum class Timer : int32_t {
    None = 0,
    Game = 1,  // one budget for the whole game
    Turn = 2,  // a fresh budget for every turn
  };

  // The length of a clock: minutes with a Game clock, seconds with a Turn clock. Several members
  // share a number (5, 10, 20, 30); only the number is ever stored.
  enum class Time : int32_t {
    None = 0,
    Match_1 = 1,
    Match_2 = 2,
    Match_3 = 3,
    Match_4 = 4,
    Match_5 = 5,
    Match_6 = 6,
    Match_7 = 7,
    Match_8 = 8,
    Match_9 = 9,
    Match_10 = 10,
    Match_11 = 11,
    Match_12 = 12,
    Match_13 = 13,
    Match_14 = 14,
    Match_15 = 15,
    Match_20 = 20,
    Match_24 = 24,
    Match_25 = 25,
    Match_30 = 30,
    Match_1000000 = 1000000,
    Turn_5 = 5,
    Turn_10 = 10,
    Turn_20 = 20,
    Turn_30 = 30,
    Turn_40 = 40,
    Turn_50 = 50,
    Turn_60 = 60,
    Turn_70 = 70,
    Turn_80 = 80,
  };

  enum class AILevel : int32_t {
    AILevel_0 = 0,
    AILevel_1 = 1,
    AILevel_2 = 2,
    AILevel_3 = 3,
    AILevel_4 = 4,
    AILevel_5 = 5,
    AILevel_6 = 6,
    AILevel_7 = 7,
    AILevel_8 = 8,
    AILevel_9 = 9,
    AILevel_10 = 10,
    // Beside the five levels of the search: a player that plays like a newcomer, and the
    // strongest the game has (exact on 7x6 four in a row). New numbers: 0 to 10 are taken.
    Beginner = 11,
    Master = 12,
  };

  enum class BoardHeight : int32_t {
    BOARD_HEIGHT_3 = 3,
    BOARD_HEIGHT_4 = 4,
    BOARD_HEIGHT_5 = 5,
    BOARD_HEIGHT_6 = 6,
    BOARD_HEIGHT_7 = 7,
    BOARD_HEIGHT_8 = 8,
    BOARD_HEIGHT_9 = 9,
    BOARD_HEIGHT_10 = 10,
    BOARD_HEIGHT_11 = 11,
    BOARD_HEIGHT_12 = 12,
    BOARD_HEIGHT_13 = 13,
    BOARD_HEIGHT_14 = 14,
    BOARD_HEIGHT_15 = 15,
  };

  enum class BoardWidth : int32_t {
    BOARD_WIDTH_3 = 3,
    BOARD_WIDTH_4 = 4,
    BOARD_WIDTH_5 = 5,
    BOARD_WIDTH_6 = 6,
    BOARD_WIDTH_7 = 7,
    BOARD_WIDTH_8 = 8,
    BOARD_WIDTH_9 = 9,
    BOARD_WIDTH_10 = 10,
    BOARD_WIDTH_11 = 11,
    BOARD_WIDTH_12 = 12,
    BOARD_WIDTH_13 = 13,
    BOARD_WIDTH_14 = 14,
    BOARD_WIDTH_15 = 15,
  };

  // Pieces in a line that wins.
  enum class WinRow : int32_t {
    Row_3 = 3,
    Row_4 = 4,
    Row_5 = 5,
    Row_6 = 6,
    Row_7 = 7,
  };

  // Index of a side in a board's two-element player array.
  enum class PlayerIndex : int32_t {
    First = 0,
    Second = 1,
  };

  // Who plays the second side.
  enum class Opponent : int32_t {
    None = 0,
    Human = 1,
    AI = 2,
  };

  enum class PlayerType : int32_t {
    Human = 0,
    AI = 1,
  };

  // None marks an empty cell or a side without a piece; First always moves first.
  enum class Piece : int32_t {
    None = 0,
    First = 1,
    Second = 2,
    Random = 3,
  };

  // Stored in the match settings file only; no rule depends on it.
  enum class Rules : int32_t {
    None = 0,
    Freestyle = 1,
    Renju = 2,
  };

  static constexpr int32_t BOARD_SIZE_MIN = 3;
  static constexpr int32_t BOARD_SIZE_MAX = 15;  // the largest board the search plays
  static constexpr int32_t KOLUMO_WINROW_SIZE_MIN = 3;
  static constexpr int32_t KOLUMO_WINROW_SIZE_MAX = 20;

  static constexpr std::string_view COLOR_SETTINGS_PATH = "color_settings.json";
  static constexpr std::string_view MATCH_SETTINGS_PATH = "match_settings.json";
  // Choices of the player that are not match settings (the vary switch).
  static constexpr std::string_view PREFERENCES_PATH = "preferences.json";

  // Theme color keys.
  static constexpr std::string_view MAIN_BG_COLOR_KEY = "bg_main";
  static constexpr std::string_view SECONDARY_BG_COLOR_KEY = "bg_secondary";
  static constexpr std::string_view MAIN_FG_COLOR_KEY = "fg_main";
  static constexpr std::string_view SECONDARY_FG_COLOR_KEY = "fg_secondary";
  static constexpr std::string_view MAIN_FG_INVERT_COLOR_KEY = "fg_main_invert";
  static constexpr std::string_view BUTTON_BG_COLOR_KEY = "bg_button";
  static constexpr std::string_view BUTTON_FG_COLOR_KEY = "fg_button";
  static constexpr std::string_view BUTTON_SPECIAL_BG_COLOR_KEY = "bg_button_special";
  static constexpr std::string_view BUTTON_SPECIAL_FG_COLOR_KEY = "fg_button_special";
  static constexpr std::string_view BUTTON_SELECTED_BG_COLOR_KEY = "bg_button_selected";
  static constexpr std::string_view BUTTON_SELECTED_FG_COLOR_KEY = "fg_button_selected";
  static constexpr std::string_view BUTTON_SHADOW_BG_COLOR_KEY = "bg_button_shadow";
  static constexpr std::string_view BUTTON_SPECIAL_SHADOW_BG_COLOR_KEY = "bg_button_special_shadow";
  static constexpr std::string_view PASSIVE_COLOR_KEY = "passive";
  static constexpr std::string_view STEADY_COLOR_KEY = "steady";
  static constexpr std::string_view PLAYING_COLOR_KEY = "playing";
  static constexpr std::string_view FIRST_STONE_COLOR_KEY = "first_stone";
  static constexpr std::string_view FIRST_STONE_DIM_COLOR_KEY = "first_stone_dim";
  static constexpr std::string_view SECOND_STONE_COLOR_KEY = "second_stone";
  static constexpr std::string_view SECOND_STONE_DIM_COLOR_KEY = "second_stone_dim";
  static constexpr std::string_view FIRST_STONE_TEXT_COLOR_KEY = "first_stone_text";
  static constexpr std::string_view SECOND_STONE_TEXT_COLOR_KEY = "second_stone_text";
  static constexpr std::string_view BOARD_BG_COLOR_KEY = "board_bg";
  static constexpr std::string_view SLOT_BG_COLOR_KEY = "slot_bg";
  static constexpr std::string_view BOARD_TOP_BG_COLOR_KEY = "board_top_bg";
  static constexpr std::string_view BOARD_BOTTOM_BG_COLOR_KEY = "board_bottom_bg";
  static constexpr std::string_view BUTTON_BOARD_ACTION_BG_COLOR_KEY = "board_action_button";
  static constexpr std::string_view ICON_BG_COLOR_KEY = "icon_bg";
  static constexpr std::string_view FIRST_PIECE_COLOR_KEY = "first_piece";
  static constexpr std::string_view SECOND_PIECE_COLOR_KEY = "second_piece";
};

using Events = Defines::Events;
using Timer = Defines::Timer;
using Time = Defines::Time;
using AILevel = Defines::AILevel;
using BoardHeight = Defines::BoardHeight;
using BoardWidth = Defines::BoardWidth;
using WinRow = Defines::WinRow;
using PlayerIndex = Defines::PlayerIndex;
using Opponent = Defines::Opponent;
using PlayerType = Defines::PlayerType;
using Piece = Defines::Piece;
using Rules = Defines::Rules;

// The plain number of an enumeration value.
template <class E>
constexpr int32_t ToInt(E value) {
  return static_cast<int32_t>(value);
}

}  // namespace App
