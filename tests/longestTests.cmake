# Read by CTest once the test suites have listed their tests (tests/CMakeLists.txt): the longest
# tests get a cost, so that a parallel run starts them first and ends on short ones. A run without
# the timings of an earlier one (a fresh clone, as in CI) would otherwise start them in the order
# they are listed, the whole-game sessions last, and end on one of them while the other cores idle.
# Once a run has timed every test, CTest still takes these costs over its own figures for them.
# The figures are their seconds in the sanitizer build on two cores; only their order matters, and
# a test renamed here without the list is merely started in its listed place.
set(gx_longest_tests
  "SessionKillTest.EveryKillLeavesAWholeDatabaseHoldingWhatTheFinishedStepsMade" 55
  "GardenKillTest.AGardenKilledAtAnyMomentKeepsAWholeDatabaseWhereEveryChildIsCreditedOnce" 30
  "SessionResumeTest.AStartGoingOnAtAnInterruptedStepPlaysToTheEnd" 28
  "GachaDesktopMovieTest.APaidDrawIsAlwaysRevealed" 20
  "AppControllerRunTest.AQuitAfterASaveProblemPassedEndsWithSuccessAndDuringItWithNotSaved" 16
  "PlayProgramTest.ASaveThatCannotBeReadOrWrittenIsToldInThePlayersLanguageAndNothingSavedIsLost" 14
  "TextFitTest.EveryLabelAndPictureOfEveryScreenFitsItsFrameAndReads/Japanese640x1136" 12
  "TextFitTest.EveryLabelAndPictureOfEveryScreenFitsItsFrameAndReads/Japanese640x960" 12
  "TextFitTest.EveryLabelAndPictureOfEveryScreenFitsItsFrameAndReads/English640x1136" 11
  "TextFitTest.EveryLabelAndPictureOfEveryScreenFitsItsFrameAndReads/English640x960" 11
  "Languages/SessionScriptTest.AFirstDayThroughEveryScreenInTheLanguageThenAStartOnTheSavedState/ja" 10
  "Languages/SessionScriptTest.AFirstDayThroughEveryScreenInTheLanguageThenAStartOnTheSavedState/en" 10
  "GameTableCheckTest.ATableOfAnotherShapeSetsTheWholeSaveAsideAndWhatReadsIsCarried" 10
  "SessionDamagedResourceTest.ControlsInAMasterDataTextTheScriptQuotesAreEscaped" 10
  "HelpScreensTest.EveryTopicOpensItsPagesAtTheTopAndScrollsDownToTheLastPage" 9
  "GachaDesktopMovieTest.TheGamesMovieIsDrawnAndTheResultWaitsForItsEnd" 8
  "ParentsLayerTest.PagingStaysWithinTheColumnsAndOnlyClicksAtTheEnds" 8
  "StoreKillTest.EachPurchaseIsCreditedExactlyOnceWhereverTheProcessDies" 8
  "SessionDamagedResourceTest.TheScriptNamesTheDamagedResourceAndFailsItsStep" 8
  "GardenPlayTest.AGardenIsPlayedFromItsFirstStartToASaleAndComesBackAsItWasLeft" 8
  "TextFitTest.EveryLabelAndPictureOfEveryScreenFitsItsFrameAndReads/Japanese320x480" 6
  "TextFitTest.EveryLabelAndPictureOfEveryScreenFitsItsFrameAndReads/English320x480" 6
)
list(LENGTH gx_longest_tests gx_longest_count)
math(EXPR gx_longest_last "${gx_longest_count} - 1")
foreach(gx_index RANGE 0 ${gx_longest_last} 2)
  math(EXPR gx_cost_index "${gx_index} + 1")
  list(GET gx_longest_tests ${gx_index} gx_test)
  list(GET gx_longest_tests ${gx_cost_index} gx_cost)
  set_tests_properties("${gx_test}" PROPERTIES COST ${gx_cost})
endforeach()
