#pragma once

// The fixed interface texts taken from the general string table, each under its decimal key (the
// key is part of the field's name; `text_106` and `text_106_b` read the same key). Immutable after
// the build; any thread may read it. The texts borrow from the string database, which this record
// keeps alive.

#include <memory>
#include <string>
#include <string_view>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/string_database.hpp"

namespace vosk_data {

struct ClientStrings {
    std::string_view text_348;
    std::string_view text_315;
    std::string_view text_14;
    std::string_view text_170;
    std::string_view text_106;
    std::string_view text_434;
    std::string_view text_433;
    std::string_view text_125;
    std::string_view text_110;
    std::string_view text_436;
    std::string_view text_435;
    std::string_view text_437;
    std::string_view text_171;
    std::string_view text_107;
    std::string_view text_430;
    std::string_view text_313;
    std::string_view text_80;
    std::string_view text_81;
    std::string_view text_82;
    std::string_view text_83;
    std::string_view text_309;
    std::string_view text_310;
    std::string_view text_319;
    std::string_view text_506;
    std::string_view text_323;
    std::string_view text_34;
    std::string_view text_514;
    std::string_view text_320;
    std::string_view text_321;
    std::string_view text_322;
    std::string_view text_516;
    std::string_view text_318;
    std::string_view text_314;
    std::string_view text_272;
    std::string_view text_515;
    std::string_view text_316;
    std::string_view text_317;
    std::string_view text_307;
    std::string_view text_106_b;
    std::string_view text_344;
    std::string_view text_590;
    std::string_view text_44;
    std::string_view text_45;
    std::string_view text_46;
    std::string_view text_47;
    std::string_view text_48;
    std::string_view text_49;
    std::string_view text_51;
    std::string_view text_53;
    std::string_view text_54;
    std::string_view text_56;
    std::string_view text_57;
    std::string_view text_58;
    std::string_view text_59;
    std::string_view text_60;
    std::string_view text_61;
    std::string_view text_62;
    std::string_view text_63;
    std::string_view text_64;
    std::string_view text_65;
    std::string_view text_66;
    std::string_view text_67;
    std::string_view text_68;
    std::string_view text_69;
    std::string_view text_70;
    std::string_view text_71;
    std::string_view text_72;
    std::string_view text_77;
    std::string_view text_98;
    std::string_view text_78;
    std::string_view text_76;
    std::string_view text_501;
    std::shared_ptr<const StringDatabase> string_database;

    // `text_501` with its first "%s" replaced by the quest name.
    [[nodiscard]] std::string quest_delete_confirm(std::string_view quest_name) const;
};

// Looks up every text in the database's language; a missing key leaves its field empty. Never
// fails on data.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const ClientStrings>>
get_client_strings(std::shared_ptr<const StringDatabase> string_database);

} // namespace vosk_data
