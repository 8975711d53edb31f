/*
 * Builds in memory the game world that the tooltip tests read. tooltip_game_data fills the item,
 * skill and NPC tables first, lets SyntheticGameData build them, and then puts its own item,
 * string, client text, status effect and job class databases into the result. The parts refer to
 * one another by bare number: skills name status effects, an NPC and other skills, and items and
 * skills name a job class. A number changed in one function therefore has to be changed wherever
 * another uses it. Texts are stored under encoded keys, so names are found through the same
 * encoders that wrote them.
 */
#include "src/tests/ui/tooltips/tooltip_test_data.hpp"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "testing/game/synthetic_game_data.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_client::test {

namespace {

using namespace std::chrono_literals;
using vosk_data::AbilityType;
using vosk_data::ItemClass;
using vosk_data::ItemType;
using vosk_data::SkillType;

// Adds one text under a key, to the first language only. The key leads to an index, the index to
// an offset and length, and those to the characters in text_data. Putting a key again redirects it
// to the new text, while the old entry and its characters stay in the table unused.
void put(vosk_file_readers::StlFile& table, std::string_view key, std::string_view text) {
    // The first put creates the language, so a table needs no preparation; later puts must not add
    // another, as everything goes to languages[0].
    if (table.languages.empty()) {
        table.languages.resize(1);
    }
    // The offset is taken before the text is appended, so it marks where the text starts. In a
    // fresh table "Avoid" gets offset 0 and length 5, and a following "Hit" gets offset 5 and
    // length 3.
    auto store = [&](std::string_view s) {
        const vosk_file_readers::StlString at{static_cast<std::uint32_t>(table.text_data.size()),
                                              static_cast<std::uint32_t>(s.size())};
        table.text_data += s;
        return at;
    };
    // The index is the size before the push below, which is the place the new text will take.
    // Pushing first would make each key point one entry too far.
    table.key_index.insert_or_assign(key, static_cast<std::uint32_t>(table.languages[0].text.size()));
    table.languages[0].text.push_back(store(text));
    // One comment goes in for each text, so that both lists stay the same length and one index
    // serves for both.
    table.languages[0].comment.push_back(store(""));
}

// Stores a text under the number that encode gives for an enum value. The value must have a code,
// because the optional is dereferenced without a check. The key object is a temporary that lives
// until put returns.
template <class E>
void put_name(vosk_file_readers::StlFile& table, std::optional<std::uint16_t> (*encode)(E) noexcept, E value,
              std::string_view text) {
    put(table, vosk_data::NumberKey(*encode(value)).text(), text);
}

std::shared_ptr<const vosk_data::StringDatabase> strings() {
    auto db = std::make_shared<vosk_data::StringDatabase>();
    // The database gets the same encoders that make the keys below. If the two differed, a lookup
    // through these pointers would miss the stored names or find the wrong ones.
    db->encode_ability_type = &vosk_data_zarn::encode_ability_type;
    db->encode_item_class = &vosk_data_zarn::encode_item_class;
    db->encode_skill_type = &vosk_data_zarn::encode_skill_type;
    db->encode_skill_target_filter = &vosk_data_zarn::encode_skill_target_filter;
    const std::pair<AbilityType, std::string_view> abilities[] = {
        {AbilityType::Avoid, "Avoid"},       {AbilityType::Hit, "Hit"},
        {AbilityType::Defence, "Defence"},   {AbilityType::Resistance, "Resistance"},
        {AbilityType::Attack, "Attack"},     {AbilityType::AttackSpeed, "Attack Speed"},
        {AbilityType::Union, "Union"},       {AbilityType::Level, "Level"},
        {AbilityType::Strength, "Strength"}, {AbilityType::Dexterity, "Dexterity"},
        {AbilityType::Mana, "MP"},           {AbilityType::Health, "HP"},
        {AbilityType::SaveMana, "Save MP"},  {AbilityType::PassiveSaveMana, "Thrift"},
    };
    for (const auto& [type, name] : abilities) {
        put_name(db->ability, &vosk_data_zarn::encode_ability_type, type, name);
    }
    // Each item class used in add_items needs a row here to have a name. The exception is Class0,
    // carried by the Letter, which has no text in this table.
    const std::pair<ItemClass, std::string_view> classes[] = {
        {ItemClass::Class111, "Face Item"},    {ItemClass::Class121, "Helmet"},
        {ItemClass::Class131, "Armour"},       {ItemClass::Class141, "Gauntlet"},
        {ItemClass::Class151, "Shoes"},        {ItemClass::Class161, "Back Item"},
        {ItemClass::Class171, "Jewel"},        {ItemClass::Class211, "Sword Class"},
        {ItemClass::Class261, "Shield Class"}, {ItemClass::Class262, "Tool Class"},
        {ItemClass::Class311, "Medicine"},     {ItemClass::Class313, "Scroll Class"},
        {ItemClass::Class411, "Jewel Stone"},  {ItemClass::Class421, "Ore"},
        {ItemClass::Class511, "Frame Part"},
    };
    for (const auto& [item_class, name] : classes) {
        put_name(db->item_type, &vosk_data_zarn::encode_item_class, item_class, name);
    }
    // None of these words appears among the client texts: the type Passive reads "Innate" while
    // the client text says "Passive Effect". An expected line thus shows which of the two tables a
    // word came from.
    const std::pair<SkillType, std::string_view> types[] = {
        {SkillType::BasicAction, "Action"},  {SkillType::Immediate, "Strike"},
        {SkillType::FireBullet, "Missile"},  {SkillType::Passive, "Innate"},
        {SkillType::SummonPet, "Summoning"}, {SkillType::SelfBoundDuration, "Buff"},
        {SkillType::SelfAndTarget, "Leech"}, {SkillType::Resurrection, "Rebirth"},
    };
    for (const auto& [type, name] : types) {
        put_name(db->skill_type, &vosk_data_zarn::encode_skill_type, type, name);
    }
    // Only these three filters get a text. Slash and Fireball use Hostile, and Revive uses
    // DeadAllyCharacter.
    put_name(db->skill_target, &vosk_data_zarn::encode_skill_target_filter, vosk_data::SkillTargetFilter::SelfOnly,
             "Self");
    put_name(db->skill_target, &vosk_data_zarn::encode_skill_target_filter, vosk_data::SkillTargetFilter::Hostile,
             "Enemy");
    put_name(db->skill_target, &vosk_data_zarn::encode_skill_target_filter,
             vosk_data::SkillTargetFilter::DeadAllyCharacter, "Fallen Ally");
    db->encode_clan_member_position = &vosk_data_zarn::encode_clan_member_position;
    put_name(db->clan, &vosk_data_zarn::encode_clan_member_position, vosk_data::ClanMemberPosition::Junior, "Junior");
    put_name(db->clan, &vosk_data_zarn::encode_clan_member_position, vosk_data::ClanMemberPosition::Master, "Master");
    return db;
}

// Some words occur twice: text_170 and text_321 are both "Job", text_313 and text_45 both "Level",
// which is also the name of an ability. A line with such a word does not prove which field it was
// read from.
std::shared_ptr<const vosk_data::ClientStrings> client_texts() {
    auto t = std::make_shared<vosk_data::ClientStrings>();
    t->text_106 = "Type", t->text_125 = "Quality", t->text_433 = "Life", t->text_434 = "Durability";
    t->text_110 = "Range", t->text_435 = "Normal", t->text_436 = "Fast", t->text_437 = "Slow";
    t->text_171 = "Move Speed", t->text_107 = "Price", t->text_430 = "Unappraised", t->text_170 = "Job";
    t->text_313 = "Level", t->text_80 = "Physical", t->text_81 = "Magic", t->text_82 = "Fire", t->text_83 = "Ice";
    t->text_309 = "Cast Range", t->text_310 = "Area", t->text_319 = "Cost", t->text_321 = "Job";
    t->text_323 = "Requires", t->text_322 = "Skill", t->text_506 = "Skill Points", t->text_516 = "Effect";
    t->text_515 = "Passive Effect", t->text_318 = "Rate", t->text_314 = "Duration", t->text_315 = "sec";
    t->text_514 = "Steal", t->text_272 = "Revive", t->text_34 = "Summon", t->text_316 = "Next Level";
    t->text_317 = "Power", t->text_307 = "Target";
    // The clan windows.
    t->text_44 = "Name", t->text_45 = "Level", t->text_46 = "Points", t->text_47 = "About", t->text_48 = "Funds";
    t->text_53 = "Members", t->text_49 = "My Rank", t->text_348 = "Name the clan.", t->text_78 = "Describe the clan.";
    t->text_58 = "Choose a mark.";
    return t;
}

// Puts a record with common default values at list[number] and returns it for the caller to
// adjust. The numeric value of K picks the list, so the lists must stand in the order of the enum.
// The reference holds only until the next add of the same kind, which may grow the list and move
// its records.
template <ItemType K>
vosk_data::ItemRecord<K>& add(vosk_data::ItemDatabase::Lists& lists, std::size_t number, std::string_view name,
                              ItemClass item_class, std::string_view description = "") {
    auto& list = std::get<static_cast<std::size_t>(K)>(lists);
    // The list only ever grows, and the numbers skipped stay empty: adding gem 301 first makes 302
    // places, so gem 150 then fits without a resize. Using a number again replaces its record.
    if (list.size() <= number) {
        list.resize(number + 1);
    }
    auto& record = list[number].emplace();
    record.item_data.id = vosk_data::ItemReference{K, number};
    record.item_data.name = name;
    record.item_data.class_ = item_class;
    record.item_data.description = description;
    record.item_data.quality = 40;
    record.item_data.value_7 = 120;
    record.item_data.defence = 10;
    record.item_data.resistance = 6;
    return record;
}

void add_items(vosk_data::ItemDatabase::Lists& items) {
    add<ItemType::Face>(items, 1, "Mask", ItemClass::Class111, "A plain mask.");
    add<ItemType::Head>(items, 1, "Cap", ItemClass::Class121).item_data.rare_type = 5;
    add<ItemType::Body>(items, 1, "Robe", ItemClass::Class131).item_data.rare_type = 21;
    add<ItemType::Hands>(items, 1, "Gloves", ItemClass::Class141).item_data.rare_type = 22;
    add<ItemType::Feet>(items, 1, "Boots", ItemClass::Class151).move_speed = 300;
    add<ItemType::Back>(items, 1, "Cape", ItemClass::Class161).move_speed = 50;
    add<ItemType::Jewellery>(items, 1, "Ring", ItemClass::Class171).item_data.rare_type = 5;
    // The pixel test draws this sword and wants a window higher than 224 points with both met and
    // unmet needs in it, so taking abilities or requirements away here can fail that test.
    auto& sword = add<ItemType::Weapon>(items, 1, "Sword", ItemClass::Class211, "Sharp.");
    sword.item_data.quality = 60;
    sword.attack_power = 30;
    sword.attack_speed = 10;
    sword.attack_range = 150;
    sword.item_data.add_ability = {{AbilityType::Strength, 3}, {AbilityType::Dexterity, -2}};
    // Class 1 is the one set up in tooltip_game_data with jobs 111 and 121. A player with job 111
    // and union 2, as in the pixel test, meets this requirement and the union one below.
    sword.item_data.equip_job_class_requirement = vosk_data::JobClassId(1);
    sword.item_data.equip_union_requirement = {2, 5};
    sword.item_data.equip_ability_requirement = {{AbilityType::Level, 10}, {AbilityType::Strength, 20}};
    // Adding the second weapon may move the first, so the sword has to be finished before this
    // line.
    auto& slow = add<ItemType::Weapon>(items, 2, "Maul", ItemClass::Class211);
    slow.attack_speed = 15;
    add<ItemType::Weapon>(items, 3, "Rapier", ItemClass::Class211).attack_speed = 12;
    add<ItemType::SubWeapon>(items, 1, "Shield", ItemClass::Class261);
    add<ItemType::SubWeapon>(items, 2, "Tome", ItemClass::Class262);
    add<ItemType::Consumable>(items, 1, "Potion", ItemClass::Class311, "Heals.").add_ability =
        std::pair{AbilityType::Health, 50};
    add<ItemType::Consumable>(items, 2, "Scroll", ItemClass::Class313).add_ability = std::pair{AbilityType::Mana, 10};
    add<ItemType::Gem>(items, 301, "Ruby", ItemClass::Class411).gem_add_ability = {{AbilityType::SaveMana, 5},
                                                                                   {AbilityType::Attack, 4}};
    add<ItemType::Gem>(items, 150, "Hidden Option", ItemClass::Class411).gem_add_ability = {{AbilityType::Hit, 7}};
    add<ItemType::Material>(items, 1, "Iron Ore", ItemClass::Class421);
    add<ItemType::Quest>(items, 1, "Letter", ItemClass::Class0, "For the mayor.");
    add<ItemType::Vehicle>(items, 1, "Frame", ItemClass::Class511, "A cart frame.");
}

void add_skills(vosk_testing_game::SyntheticGameData& t) {
    // Gives skills 10 to 13 the levels 1 to 4 and the powers 120, 140, 160 and 180. Their shared
    // base skill id 10 is what ties them into one line.
    for (std::uint16_t level = 1; level <= 4; ++level) {
        auto& slash = t.add_skill(static_cast<std::uint16_t>(9 + level));
        slash.name = "Slash";
        slash.description = "A swift cut.";
        slash.base_skill_id = vosk_data::SkillId(10);
        slash.level = level;
        slash.skill_type = SkillType::Immediate;
        slash.target_filter = vosk_data::SkillTargetFilter::Hostile;
        slash.use_abilities = {{AbilityType::Mana, 50}};
        slash.power = 100u + 20u * level;
        slash.status_effects = {vosk_data::StatusEffectId(1), vosk_data::OptionalId<vosk_data::StatusEffectId>{}};
        // Each entry fills just one of its two numbers, the second (5) for Attack and the first
        // (20) for Defence, so both forms are covered. Shield Wall has an entry with both filled.
        slash.add_ability = {vosk_data::SkillAddAbility{0, 5, AbilityType::Attack},
                             vosk_data::SkillAddAbility{20, 0, AbilityType::Defence}};
        slash.status_effect_value = 25;
        slash.status_effect_duration = 10s;
        slash.required_job_class = vosk_data::JobClassId(1);
        slash.required_abilities = {{AbilityType::Strength, 15}};
        slash.learn_point_cost = 2;
        slash.required_equipment_classes = {ItemClass::Class211, ItemClass::Class261};
    }
    // Kick follows the last Slash both in number (14 after 13) and in level (5 after 4), but has a
    // base skill of its own. Code that looked for a next level without comparing base skills would
    // take it for Slash 5.
    auto& kick = t.add_skill(14);
    kick.name = "Kick";
    kick.level = 5;
    kick.base_skill_id = vosk_data::SkillId(14);

    auto& fireball = t.add_skill(20);
    fireball.name = "Fireball";
    fireball.description = "Burns.";
    fireball.base_skill_id = vosk_data::SkillId(20);
    fireball.skill_type = SkillType::FireBullet;
    fireball.target_filter = vosk_data::SkillTargetFilter::Hostile;
    fireball.cast_range = 1550;
    fireball.power = 200;
    fireball.damage_type = 2;
    fireball.use_abilities = {{AbilityType::Mana, 30}, {AbilityType::Health, 5}};
    fireball.required_skills = {{vosk_data::SkillId(10), 3}};
    const vosk_data::SkillData first_fireball = fireball; // adding a record may move the others
    auto& skipped = t.add_skill(21);
    // The copy overwrites the id too, so it has to be set again afterwards. The result shares base
    // skill 20 but has level 3: the next number is there, while level 2 of this line does not
    // exist.
    skipped = first_fireball;
    skipped.id = vosk_data::SkillId(21);
    skipped.level = 3;

    auto& innate = t.add_skill(30);
    innate.name = "Thrifty";
    innate.skill_type = SkillType::Passive;
    innate.add_ability = {vosk_data::SkillAddAbility{0, 10, AbilityType::PassiveSaveMana},
                          vosk_data::SkillAddAbility{20, 0, AbilityType::Defence}};

    auto& sit = t.add_skill(40);
    sit.name = "Sit";
    sit.description = "Rest a while.";
    sit.skill_type = SkillType::BasicAction;
    sit.base_skill_id = vosk_data::SkillId(40);
    sit.learn_point_cost = 1;
    const vosk_data::SkillData first_sit = sit;
    auto& sit_two = t.add_skill(41);
    sit_two = first_sit;
    sit_two.id = vosk_data::SkillId(41);
    sit_two.level = 2;

    auto& wolf = t.add_skill(50);
    wolf.name = "Call Wolf";
    wolf.skill_type = SkillType::SummonPet;
    // This must match the NPC added in tooltip_game_data, which gives number 7 its 3 summon
    // points.
    wolf.summon_npc_id = vosk_data::NpcId(7);
    wolf.use_abilities = {{AbilityType::Mana, 40}};

    auto& wall = t.add_skill(60);
    wall.name = "Shield Wall";
    wall.skill_type = SkillType::SelfBoundDuration;
    wall.aoe_range = 500;
    wall.power = 15;
    wall.status_effects = {vosk_data::StatusEffectId(2), vosk_data::StatusEffectId(3)};
    // The first place is left empty on purpose of position: the ability sits in the second one, so
    // a reader has to skip a gap instead of stopping at it.
    wall.add_ability = {std::nullopt, vosk_data::SkillAddAbility{30, 20, AbilityType::Defence}};
    wall.status_effect_duration = 60s;

    auto& drain = t.add_skill(70);
    drain.name = "Drain";
    drain.skill_type = SkillType::SelfAndTarget;
    drain.power = 50;
    drain.add_ability = {vosk_data::SkillAddAbility{0, 12, AbilityType::Health},
                         vosk_data::SkillAddAbility{0, 8, AbilityType::Mana}};

    auto& revive = t.add_skill(80);
    revive.name = "Revive";
    revive.skill_type = SkillType::Resurrection;
    revive.target_filter = vosk_data::SkillTargetFilter::DeadAllyCharacter;
    revive.cast_range = 800;
    revive.power = 60;
}

// Effect 1 is used by Slash, 2 and 3 by Shield Wall. The names are mere labels and do not follow
// the types: Bleeding and Guard are both IncreaseHp.
std::shared_ptr<const vosk_data::StatusEffectDatabase> status_effects() {
    std::unordered_map<std::uint16_t, vosk_data::StatusEffectData> effects;
    // Inside this function the name hides the item template add, so the calls below reach the
    // lambda.
    auto add = [&](std::uint16_t id, std::string_view name, vosk_data::StatusEffectType type) {
        auto& e = effects[id];
        e.id = vosk_data::StatusEffectId(id);
        e.name = name;
        e.status_effect_type = type;
    };
    add(1, "Bleeding", vosk_data::StatusEffectType::IncreaseHp);
    add(2, "Fury", vosk_data::StatusEffectType::AdditionalDamageRate);
    add(3, "Guard", vosk_data::StatusEffectType::IncreaseHp);
    return std::make_shared<vosk_data::StatusEffectDatabase>(std::move(effects), vosk_data::StatusEffectId(1), nullptr);
}

} // namespace

GameData tooltip_game_data() {
    vosk_testing_game::SyntheticGameData tables;
    add_items(tables.items);
    add_skills(tables);
    tables.add_npc(7).summon_points = 3;
    // Items, skills and the NPC have to be in the tables before this call, and the databases
    // assigned below must come after it, since it produces the whole GameData they replace parts
    // of.
    GameData data = tables.build();
    // A grade is the index into this list, so four places cover grades 0 to 3. Only grade 3, the
    // one the pixel test's sword has, carries numbers of its own.
    std::vector<vosk_data::ItemGradeData> grades(4);
    grades[3] = vosk_data::ItemGradeData{10, 5, 7, 4, 2, {}};
    data.item_database = std::make_shared<vosk_data::ItemDatabase>(tables.items, std::move(grades), nullptr);
    data.string_database = strings();
    data.client_strings = client_texts();
    data.status_effect_database = status_effects();
    auto jobs = std::make_shared<vosk_data::JobClassDatabase>();
    // Classes are found by index, so class 1 needs two places, and place 0 stays empty.
    jobs->job_classes.resize(2);
    jobs->job_classes[1] = vosk_data::JobClassData{vosk_data::JobClassId(1), "Soldiers", {}};
    jobs->job_classes[1]->jobs = {vosk_data::JobId(111), vosk_data::JobId(121)};
    data.job_class_database = jobs;
    return data;
}

} // namespace vosk_client::test
