/*
 * Checks that slice numbers, tilt comments, name prefixes and set membership come out of the
 * shared globals and window links as expected. Most functions under test work on the current image
 * Info, so the order in which windows are opened and Info is assigned matters. The first two tests
 * take the directions both ways: from the settings into the comment, then from the comment back
 * into the slots. The last one builds a stack, links windows to it and then closes it.
 */
#include "polarisation/datamodel.h"

#include <gtest/gtest.h>

#include "display/newwindow.h"
#include "display/records.h"
#include "display/stackinfo.h"
#include "display/stacks.h"
#include "polarisation/kestra.h"
#include "display/closing.h"
#include "text/logcontext.h"
#include "polarisation/kestrasettings.h"
#include "polarisation/testing/kestrafixture.h"
#include "state/settings.h"

namespace {

using Datamodel = Kestratest;

// Each code in the sequence takes the next free slice numbers: 3, 1 and 2 take one each (1 to 3),
// 4 takes the 19 rotations (4 to 22), 5 takes the two tilts (23 and 24), and 0 takes none.
TEST_F(Datamodel, RawSliceNumbersFollowTheInputSequence) {
  ASSERT_TRUE(Newpicwindow("raw", 8, 8));
  const SInt16 seq[6] = {3, 1, 2, 4, 5, 0};
  std::copy(seq, seq + 6, Kestrainputseq);
  Setrawslicerec();
  const Kestraslicerec& r = Rawslicerec;
  EXPECT_EQ(r.FlatF, 1);
  EXPECT_EQ(r.CircP, 2);
  EXPECT_EQ(r.NoPol, 3);
  EXPECT_EQ(r.RotF, 4);
  EXPECT_EQ(r.RotL, 22);
  EXPECT_EQ(r.Tilt1, 23);
  EXPECT_EQ(r.Tilt2, 24);
  EXPECT_EQ(r.Tilt3, 0);
  EXPECT_EQ(Numrawimages, 24);
  // East and south up (the defaults): the first tilt is east.
  EXPECT_EQ(r.Eup, 23);
  EXPECT_EQ(r.Sup, 24);
  EXPECT_EQ(Info->FileComment.str(), "Dovrel Tilts = ES  ");
  EXPECT_EQ(Info->KestraRotations, 19);

  // Tilts before the rotations, west and north up, no flat field.
  const SInt16 seq2[6] = {5, 4, 7, 7, 7, 7};
  // The two tilts now come first, so the rotations run from 3 to 21, which is also the total; code
  // 7 adds no slices.
  std::copy(seq2, seq2 + 6, Kestrainputseq);
  EastUp = SouthUp = false;
  WestUp = NorthUp = true;
  Setrawslicerec();
  EXPECT_EQ(Rawslicerec.Tilt1, 1);
  EXPECT_EQ(Rawslicerec.RotF, 3);
  EXPECT_EQ(Rawslicerec.FlatF, 0);
  EXPECT_EQ(Rawslicerec.Wup, 1);
  EXPECT_EQ(Rawslicerec.Nup, 2);
  EXPECT_EQ(Numrawimages, 21);
  EXPECT_EQ(Info->FileComment.str(), "Dovrel Tilts = WN  ");
}

TEST_F(Datamodel, APrestackGivesItsDirectionsBackFromItsComment) {
  ASSERT_TRUE(Newpicwindow("pre", 8, 8));
  Setpreslicerec(true);
  EXPECT_EQ(Preslicerec.Tilt1, 23);
  EXPECT_EQ(Preslicerec.Tilt2, 24);
  EXPECT_EQ(Preslicerec.Eup, 23);
  EXPECT_EQ(Preslicerec.Sup, 24);
  Numrotimages = 7;  // other settings meanwhile
  // The settings now contradict the comment: EastUp is off yet Eup must be 24, and SouthUp is
  // still on yet Sup must be 0, so the directions can only have come from the comment.
  NorthUp = true;
  EastUp = false;
  Info->FileComment = "Dovrel Tilts = NE  ";
  Setpreslicerec(false);
  EXPECT_EQ(Numrotimages, 19) << "from the record";
  EXPECT_EQ(Preslicerec.Nup, 23);
  EXPECT_EQ(Preslicerec.Eup, 24);
  EXPECT_EQ(Preslicerec.Sup, 0);
  Info->FileComment = "no groups";
  Setpreslicerec(false);
  // An absent direction is 0, so a zero sum shows that no slot kept its number from the call
  // before.
  EXPECT_EQ(Preslicerec.Nup + Preslicerec.Eup + Preslicerec.Sup + Preslicerec.Wup, 0);
}

TEST(Prefix, UpToTheFirstDotAndSafeNames) {
  EXPECT_EQ(Getprefixfromname("a12.kvpstack.tif").str(), "a12.");
  EXPECT_EQ(Getprefixfromname("a12").str(), "a12.");
  EXPECT_EQ(Getprefixfromname("").str(), ".");
  EXPECT_EQ(Kestrafilename("a12.", "prestack").str(), "a12.prestack");
  EXPECT_EQ(Kestrafilename("a/b.", "x:y").str(), "a-b.x-y");
  EXPECT_EQ(Kestrafilename("..", "").str(), "_..");
  // 60 + 8 characters make 68, cut to 63.
  EXPECT_EQ(Kestrafilename(Str255(std::string(60, 'p')), "prestack").length(), 63);
}

// The tests of a set answer by the links, and stale links are no links.
TEST_F(Datamodel, MembershipFollowsTheLinksOfOpenWindows) {
  std::vector<std::vector<UInt8>> slices(7, std::vector<UInt8>(16, 0));
  PicInfo* stack = Makestackof(4, 4, slices, "a12.kvpstack");
  stack->KestraKind = kKindKVP;
  stack->isKVPstack = true;
  FileSpec.name = "a12.kvpstack";
  Setkestrastacksliceparams();
  EXPECT_EQ(Kestraprefix.str(), "a12.");
  const StackInfo* s = stack->StackInfo;
  EXPECT_EQ(s->SliceRecs[1].Title.str(), "a12.azi");
  EXPECT_EQ(s->SliceRecs[3].Title.str(), "a12.err");
  EXPECT_FLOAT_EQ(s->SliceRecs[3].Coefficient1, 0.03125f);
  EXPECT_EQ(s->SliceRecs[5].Title.str(), "a12.active");
  EXPECT_EQ(s->SliceRecs[6].Title.str(), "a12.user1");
  EXPECT_EQ(s->SliceRecs[7].Title.str(), "a12.user2");
  EXPECT_TRUE(Isazinc());
  EXPECT_FALSE(Iscoi() || Ismoi());
  EXPECT_TRUE(Iskestraimage());
  // Seven slices less the five fixed ones leave two user masks.
  EXPECT_EQ(Getnumusermasks(), 2);

  ASSERT_TRUE(Newpicwindow("coi", 4, 4));
  PicInfo* coi = Info;
  Setkestrakind(kKindCOI, stack);
  EXPECT_EQ(stack->KestraLinks[kCOIinfo], coi);
  EXPECT_EQ(coi->KestraLinks[kAzIncStack], stack);
  EXPECT_EQ(coi->ImageClass, kModuleImageClass);
  EXPECT_TRUE(Iscoi());
  EXPECT_FALSE(Isazinc());
  EXPECT_TRUE(Isanykestra());

  ASSERT_TRUE(Newpicwindow("ogi", 4, 4));
  Setkestrakind(kKindOGI, stack);
  EXPECT_FALSE(Isanykestra()) << "an OGI links to no slot of its own";
  EXPECT_EQ(Getnumusermasks(), 2);

  Getridofwindow(stack);
  // The COI must be made current by hand. Without its open stack it no longer counts as the COI of
  // a set, though Isanykestra still accepts it.
  Info = coi;
  EXPECT_FALSE(Iscoi() || Isazinc() || Iskestraimage());
  EXPECT_TRUE(Isanykestra());
  EXPECT_EQ(Getnumusermasks(), 0);
}

}  // namespace
