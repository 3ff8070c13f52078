#pragma once
// The guide character's speech bubble: the chat lines by key, the typing, the
// bobbing arrow and the skip button that the tutorial lifts above its mask.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/motion/tween.h"
#include "engine/ui/widgets.h"

namespace game {

class NPCManager : public Singleton<NPCManager> {
  public:
    // Key to lines; only the first line of an entry is ever shown.
    engine::OrderedMap<std::string, std::vector<std::string>> playerChatList;
    engine::Ref<engine::GameObject> npcTrans;  // "Guide/chat"
    engine::Ref<engine::GameObject> arrow;     // "Guide/chat/content/arrow"
    engine::Vec3 arrowInitPos;
    engine::Ref<engine::Button> skipBtn;   // "Guide/chat/skipBtn"
    engine::Ref<engine::Button> quickBtn;  // "Guide/chat/quickBtn"

    // Finds the bubble, fills the chat table and, 0.1 s of game time later, records
    // where the arrow rests.
    void Init();
    // Pops the bubble in at pos (height scaled to the screen) and types the line of key type.
    void ShowChat(const std::string& type, engine::Vec3 pos);
    // Pops the bubble in at pos as given and types the first line.
    void ShowChat(const std::vector<std::string>& contentArr, engine::Vec3 pos);
    void HideChat();
    // The factor of the bubble's height offsets: 1 on a screen of aspect 2.16.
    static float HeightFactor(int screenWidth, int screenHeight);
    // Seconds the typing of a line takes.
    static float TypingSeconds(int visibleCharacters) { return 0.05f * visibleCharacters; }

  private:
    void FillChatTable();
    void FinishTyping();

    engine::TweenHandle typing_;
};

}  // namespace game
