/*
 * Plays the hall's and the room's side of the wire protocol for client tests. Each handle first
 * checks the fields shared by many requests, then switches on the request id, checks that
 * request's own fields and replies with a code and a record laid out at fixed byte offsets. The
 * hall keeps its accounts and balances in members, so a sign-up, rename or transfer shows in later
 * replies. The room answers only entering and seating, from configured values or a seat callback.
 * An id without a case gets no reply.
 */
#include "testing/standins/HallStandin.h"

#include <algorithm>
#include <string>

namespace testing_support {

namespace {

// The plain success code. Sign-in and registration report success with codes of their own, 60090
// and 39001.
constexpr int kOk = 10;

}  // namespace

std::string HallStandin::serverList(const std::vector<StandinServer>& servers) {
    // A 20-byte header with the count at 0, then 236 bytes for each server. With two servers the
    // record has 492 bytes, and the second entry starts at 256, with its host at 296, group at 460
    // and port at 468.
    RecordBuilder b(20 + 236 * servers.size());
    b.word(0, static_cast<int32_t>(servers.size()));
    for (size_t i = 0; i < servers.size(); ++i) {
        size_t at = 20 + 236 * i;
        b.text(at + 40, 32, servers[i].host).word(at + 204, servers[i].group).word(at + 212, servers[i].port);
    }
    return b.bytes();
}

// The loop runs to the end, so the last account with the name wins; null means there is none. The
// pointer refers into accounts and must not be used after an account is added.
const StandinAccount* HallStandin::findAccount(const std::string& gbName) const {
    const StandinAccount* found = nullptr;
    for (const StandinAccount& a : accounts)
        if (a.gbName == gbName) found = &a;
    return found;
}

void HallStandin::handle(WireServer& s, const WireRequest& r, const DecodedRequest& d) {
    // Tested only if the test has set a hard id and the request carries one.
    if (!hardId.empty() && d.fields.count("hardId")) expect(d.text("hardId") == hardId, d, "hard id");
    if (d.fields.count("gameId")) expect(d.integer("gameId") == gameId, d, "game id");
    if (d.fields.count("agentGroup")) expect(d.integer("agentGroup") == agentGroup, d, "agent group");

    switch (d.id) {
        // The heartbeat is checked but gets no reply.
        case 30001:
            expect(r.record.empty(), d, "the hall heartbeat carries no record");
            break;
        case 30002:
            expect(d.text("platform") == "AND", d, "platform text");
            s.reply(r, kOk,
                    RecordBuilder(164).word(0, 1).word(4, 0).word(8, 0).word(12, versionStatus).bytes());
            break;
        case 30010:
            // The two lists travel differently. Kind 1 is pushed under id 80691, and nothing at
            // all is sent when there are no hall servers; the download list is a reply to the
            // request and goes out even when empty, with a count of 0.
            if (d.integer("kind") == 1) {
                expect(d.integer("flags") == 0x801, d, "hall list flags");
                if (!hallServers.empty()) s.push(r.conn, 80691, serverList(hallServers));
            } else {
                expect(d.integer("kind") == 3 && d.integer("flags") == 0x800, d, "download list kind");
                s.reply(r, kOk, serverList(downloadServers));
            }
            break;
        case 30100: {
            expect(d.integer("kind") == 1, d, "login kind");
            // An unknown name gives 1000 and a wrong password 1020, so the client can tell the two
            // apart.
            const StandinAccount* found = findAccount(d.text("name"));
            if (!found) {
                s.reply(r, 1000, std::string());
            } else if (found->password != d.text("password")) {
                s.reply(r, 1020, std::string());
            } else {
                s.reply(r, 60090,
                        RecordBuilder(104).word(0, found->userId).text(56, 32, found->uniqueId).bytes());
            }
            break;
        }
        case 30142: {
            expect((d.integer("flags") & 0x800) != 0, d, "quick sign-up flags");
            StandinAccount a;
            // Name, password and unique id all follow from the new number: 5001 gives "quick5001",
            // "pw35007" and "u5001".
            a.userId = ++nextUserId_;
            a.gbName = "quick" + std::to_string(a.userId);
            a.password = "pw" + std::to_string(a.userId * 7);
            a.uniqueId = "u" + std::to_string(a.userId);
            // Marks the account as still open to the one registration that case 30140 accepts for
            // it.
            a.generated = true;
            accounts.push_back(a);
            // The reply holds only the name and password; the user id reaches the client with a
            // later registration or sign-in.
            s.reply(r, kOk, RecordBuilder(96).text(0, 32, a.gbName).text(32, 32, a.password).bytes());
            break;
        }
        case 30140: {
            StandinAccount a;
            // The number is taken before the outcome is known, so a refused registration, or one
            // that completes a quick sign-up, leaves a gap in the ids.
            a.userId = ++nextUserId_;
            a.gbName = d.text("name");
            a.password = d.text("password");
            a.uniqueId = "u" + std::to_string(a.userId);
            // The client registers a quick sign-up's account (type 16) with the name and password the
            // hall generated for it: that registration succeeds once.
            StandinAccount* generated = nullptr;
            for (StandinAccount& known : accounts)
                if (known.generated && known.gbName == a.gbName && known.password == a.password)
                    generated = &known;
            if (generated && (d.integer("regType") & 16)) {
                // Once the flag is cleared, a repeat of the same registration falls through to the
                // name test and gets 1001. The reply carries the existing account's id, not the
                // number taken above.
                generated->generated = false;
                s.reply(r, 39001, RecordBuilder(8).word(0, generated->userId).bytes());
            } else if (findAccount(a.gbName)) {
                s.reply(r, 1001, std::string());
            } else {
                accounts.push_back(a);
                s.reply(r, 39001, RecordBuilder(8).word(0, a.userId).bytes());
            }
            break;
        }
        case 30141: {
            // Searched here because findAccount returns a const pointer and the password has to be
            // written. Again the last match wins.
            StandinAccount* found = nullptr;
            for (StandinAccount& a : accounts)
                if (a.gbName == d.text("name")) found = &a;
            if (!found) {
                s.reply(r, 1000, std::string());
            } else {
                found->password = d.text("password");
                s.reply(r, kOk, std::string());
            }
            break;
        }
        case 30011: {
            expect(d.integer("flags") == 0x800, d, "area flags");
            // A 16-byte header, then 108 bytes for each area: the second area has its id at 124
            // and its name at 168.
            RecordBuilder b(16 + 108 * areas.size());
            b.word(0, static_cast<int32_t>(areas.size()));
            for (size_t i = 0; i < areas.size(); ++i)
                b.word(16 + 108 * i, areas[i].areaId).text(16 + 108 * i + 44, 64, areas[i].name);
            s.reply(r, kOk, b.bytes());
            break;
        }
        case 30012: {
            expect(d.integer("flags") == 0x802, d, "room flags");
            const StandinArea* area = nullptr;
            for (const StandinArea& a : areas)
                if (a.areaId == d.integer("areaId")) area = &a;
            // An unknown area is answered with an empty list, not with an error code.
            size_t n = area ? area->rooms.size() : 0;
            RecordBuilder b(16 + 420 * n);
            b.word(0, static_cast<int32_t>(n));
            for (size_t i = 0; i < n; ++i) {
                const StandinRoom& room = area->rooms[i];
                // Room entries are 420 bytes long, so the second starts at 436, with its name at
                // 632 and its host at 664.
                size_t at = 16 + 420 * i;
                b.word(at, room.roomId)
                    .word(at + 16, room.layOrder)
                    .word(at + 36, gameId)
                    .word(at + 40, room.gameVid);
                b.word(at + 52, area->areaId).word(at + 56, room.port).word(at + 60, room.gamePort);
                b.text(at + 196, 32, room.name).text(at + 228, 32, room.host);
            }
            s.reply(r, kOk, b.bytes());
            break;
        }
        case 30162: {
            expect(d.integer("flags") == 0x800, d, "game-info flags");
            // deposit is the same member the transfers below change, so asking again after a
            // transfer shows the new amount.
            s.reply(r, kOk,
                    RecordBuilder(92)
                        .word(0, static_cast<int32_t>(d.integer("userId")))
                        .word(8, deposit)
                        .word(16, score)
                        .bytes());
            break;
        }
        // Accepted without a reply, just as an unknown id would be.
        case 30101:
            break;
        case 30161:
            s.reply(r, kOk,
                    RecordBuilder(12)
                        .word(0, static_cast<int32_t>(d.integer("userId")))
                        .word(4, safeBox)
                        .word(8, safeBoxSecond)
                        .bytes());
            break;
        case 30120:
            expect(d.integer("kind") == 1 && d.integer("flags") == 0x800, d, "random key kind and flags");
            s.reply(r, kOk, RecordBuilder(4).word(0, rndKey).bytes());
            break;
        case 30180: {
            const int64_t amount = d.integer("amount");
            // The key result is tested before the amount, so a request wrong in both gets 1011.
            // Nothing here derives keyResult from the rndKey handed out by 30120; a test that
            // turns this check on has to set a matching pair.
            if (checkKeyResult && d.integer("keyResult") != keyResult) {
                s.reply(r, 1011, std::string());
            } else if (amount <= 0 || amount > safeBox) {
                s.reply(r, 60005, std::string());
            } else {
                // The amount is at least 1 and at most safeBox here, so the box cannot go
                // negative. With 500 in the box and a deposit of 100, moving 200 leaves 300 in
                // each; asking for 501 is refused and changes nothing.
                safeBox -= static_cast<int>(amount);
                deposit += static_cast<int>(amount);
                s.reply(r, kOk, std::string());
            }
            break;
        }
        case 30163:
            expect(d.integer("gameId") == gameId, d, "salary game id");
            s.reply(
                r, kOk,
                RecordBuilder(12).word(0, static_cast<int32_t>(d.integer("userId"))).word(8, salary).bytes());
            break;
        case 30182: {
            const int64_t amount = d.integer("amount");
            if (amount <= 0 || amount > salary) {
                s.reply(r, 60005, std::string());
            } else {
                // Salary moves into the same deposit, and the next 30163 reply shows what is left
                // of it.
                salary -= static_cast<int>(amount);
                deposit += static_cast<int>(amount);
                s.reply(r, kOk, std::string());
            }
            break;
        }
        // The way back from 30180, limited by the deposit; no key result is asked for.
        case 30181: {
            const int64_t amount = d.integer("amount");
            if (amount <= 0 || amount > deposit) {
                s.reply(r, 60005, std::string());
            } else {
                deposit -= static_cast<int>(amount);
                safeBox += static_cast<int>(amount);
                s.reply(r, kOk, std::string());
            }
            break;
        }
        case 30190: {
            // The balance goes out as the raw bytes of the number in this machine's own
            // representation, whereas the withdrawal below sends its amount as text.
            std::string balance(reinterpret_cast<const char*>(&varkon), sizeof varkon);
            s.reply(
                r, kOk,
                RecordBuilder(16).word(0, static_cast<int32_t>(d.integer("userId"))).raw(8, balance).bytes());
            break;
        }
        case 30191: {
            const double amount = std::stod(d.text("amount"));
            if (amount <= 0 || amount > varkon) {
                // The refusal text is sent with a closing zero byte. It is built as a
                // one-character string because appending the literal "\0" would add nothing.
                s.reply(r, 60031, varkonRefusal + std::string(1, '\0'));
            } else {
                varkon -= amount;
                // One unit of varkon is worth 100 of deposit, so 2.5 adds 250; the cast drops any
                // fraction left over.
                deposit += static_cast<int>(amount * 100);
                s.reply(r, kOk, std::string());
            }
            break;
        }
        case 30210: {
            expect(d.integer("kind") == 2, d, "membership question kind");
            // With no answers scripted the question stays unanswered. This must also come before
            // the next line, where size() - 1 would wrap on an empty list.
            if (memberAnswers.empty()) break;
            // Answers are used in turn and the last one repeats: with NotYet and Member scripted,
            // the first question gets NotYet and the second, third and later ones get Member.
            const MemberAnswer a = memberAnswers[std::min(memberAsked_, memberAnswers.size() - 1)];
            ++memberAsked_;
            const int32_t user = static_cast<int32_t>(d.integer("userId"));
            // NotYet and Member use the same code and record size; only the 1 at offset 12 tells
            // them apart.
            if (a == MemberAnswer::NotYet) s.reply(r, kOk, RecordBuilder(16).word(0, user).bytes());
            if (a == MemberAnswer::Member)
                s.reply(r, kOk, RecordBuilder(16).word(0, user).word(12, 1).bytes());
            if (a == MemberAnswer::Refused) s.reply(r, 1010, std::string());
            if (a == MemberAnswer::Drop) s.closeConnection(r.conn);
            break;
        }
        case 30165:
            // With answerMember off the client gets no reply, which lets a test exercise its
            // waiting.
            if (answerMember)
                s.reply(r, kOk,
                        RecordBuilder(20)
                            .word(0, static_cast<int32_t>(d.integer("userId")))
                            .word(4, memberFlags)
                            .word(12, memberStart)
                            .word(16, memberEnd)
                            .bytes());
            break;
        case 30122: {
            // Looked up by user id, not by name. Unlike sign-in, an unknown user and a wrong
            // password both give 1020.
            const StandinAccount* found = nullptr;
            for (const StandinAccount& a : accounts)
                if (a.userId == d.integer("userId")) found = &a;
            if (!found || found->password != d.text("password")) {
                s.reply(r, 1020, std::string());
            } else {
                s.reply(r, kOk, RecordBuilder(280).word(0, found->userId).text(8, 272, webSign).bytes());
            }
            break;
        }
        case 30143:
            expect(d.integer("sex") == 0 || d.integer("sex") == 1, d, "sex");
            s.reply(r, kOk, std::string());
            break;
        case 30144: {
            StandinAccount* own = nullptr;
            for (StandinAccount& a : accounts)
                if (a.userId == d.integer("userId")) own = &a;
            // The name test comes first and covers the user's own account, so renaming to the
            // present name is refused with 1001 as well.
            if (findAccount(d.text("name"))) {
                s.reply(r, 1001, std::string());
            } else if (!own) {
                s.reply(r, 1000, std::string());
            } else {
                own->gbName = d.text("name");
                s.reply(r, kOk, std::string());
            }
            break;
        }
        default:
            break;
    }
}

void RoomStandin::handle(WireServer& s, const WireRequest& r, const DecodedRequest& d) {
    if (d.fields.count("gameId")) expect(d.integer("gameId") == gameId, d, "game id");
    // A userId of 0 turns this check off.
    if (userId && d.fields.count("userId")) expect(d.integer("userId") == userId, d, "user id");
    switch (d.id) {
        case 30500: {
            if (!uniqueId.empty()) expect(d.text("uniqueId") == uniqueId, d, "unique id");
            expect((d.integer("flags") & 0x800) != 0, d, "enter-room flags");
            expect(!d.text("hardId").empty(), d, "hard id");
            // A 40-byte header with the token at 12, followed by one 128-byte player entry. The
            // offsets from 40 on are that entry's: 48, 52 and 56 are its bytes 8, 12 and 16.
            RecordBuilder b(40 + 128);
            b.word(12, roomToken);
            b.word(40, static_cast<int32_t>(d.integer("userId")))
                .word(48, status)
                .word(52, seatTable)
                .word(56, seatChair);
            // cloaking changes only the reply code; the record is the same either way.
            s.reply(r, cloaking ? 69996 : 70000, b.bytes());
            break;
        }
        case 30520:
        case 30521: {
            // Both ids are seated by the same code below, but only 30520 has to carry these fixed
            // values.
            if (d.id == 30520) {
                expect(d.integer("value") == -1, d, "new-table value");
                expect(d.integer("minDeposit") == -200000, d, "new-table constant");
            }
            int table = newTable, chair = newChair;
            // The callback may have changed table and chair before returning false, so both are
            // put back to the configured seat.
            if (seat && !seat(static_cast<int>(d.integer("userId")), table, chair)) {
                table = newTable;
                chair = newChair;
            }
            s.reply(r, 10, RecordBuilder(12).word(4, table).word(8, chair).bytes());
            break;
        }
        default:
            break;
    }
}

}  // namespace testing_support
