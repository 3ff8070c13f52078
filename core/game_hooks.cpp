/*
 * Builds the table of functions through which the executable drives this copy of the game. Some
 * entries point straight at existing functions; small wrappers adapt the others, turning save
 * records into JSON text so that the Save type stays out of the table. The save hooks either work
 * on JSON passed in or go through the save manager.
 */
#include "core/game_hooks.h"

#include "app/checks/register_checks.h"
#include "bag/register_bag.h"
#include "battle/register_battle.h"
#include "core/link_opener.h"
#include "core/register_core.h"
#include "core/save.h"
#include "core/save_local_manager.h"
#include "economy/register_economy.h"
#include "engine/io/json_record.h"
#include "menu/register_menu.h"
#include "online/archive_envelope.h"
#include "online/register_online.h"
#include "online/service_address.h"
#include "progression/register_progression.h"

namespace game {
namespace {

void RegisterComponents() {
    RegisterCore();
    RegisterBattle();
    RegisterBag();
    RegisterMenu();
    RegisterProgression();
    RegisterEconomy();
    RegisterOnline();
    app::RegisterChecks();
}

bool CheckRecordField(const std::string& key, const std::string& fieldsJson, std::string& error) {
    // Checked before the JSON is read, so that an unknown name gets an error naming the key.
    if (!engine::RecordFieldsOf<Save>().Find(key)) {
        error = "the save record has no field " + key;
        return false;
    }
    // Checked quietly: the boot reads the record again and logs what it mends.
    auto check = engine::ReadRecord<Save>(fieldsJson);
    if (!check) {
        error = check.error();
        return false;
    }
    return true;
}

std::string RecordJson(const std::string& fieldsJson) {
    // The result is unwrapped without a check, so the fields must already be known to read as a
    // save record, as checkRecordField establishes.
    return Save::FromJson(fieldsJson).value().ToJson();
}

std::string PreviewSave() {
    return engine::RecordToJson(SaveLocalManager::Instance()->PreviewSave()).dump();
}

void UsePlayerPastTutorial() {
    Save record;
    // Starts from a default record and not from the current one, so the record handed over has
    // default values in all other fields.
    record.guideStep = 7;
    record.useEquipGuideFinish = true;
    SaveLocalManager::Instance()->SetSave(std::move(record));
}

void SetServiceBase(const std::string& base) {
    SetEmbeddedServiceBase(base);
}

}  // namespace

const GameHooks& ThisCopysHooks() {
    // Built once per copy and kept for the run. GameHost stores its address and compares addresses
    // to tell the copies apart, so this must go on returning the same object. The module's entry
    // takes a copy of it and changes the origin.
    static const GameHooks hooks{
        .origin = "linked-in",
        .registerComponents = RegisterComponents,
        .checkRecordField = CheckRecordField,
        .recordJson = RecordJson,
        .previewSave = PreviewSave,
        .usePlayerPastTutorial = UsePlayerPastTutorial,
        .packArchive = PackArchive,
        .recordTips = TipPop::RecordShown,
        .tipsShown = TipPop::Shown,
        .setLinkOpener = LinkOpener::SetOpener,
        .linksOpened = LinkOpener::opened,
        .setServiceBase = SetServiceBase,
    };
    return hooks;
}

}  // namespace game
