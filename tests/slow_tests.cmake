# Read by CTest after the unit tests are found: the few that take seconds (a transfer's
# retries, a long random session, a large shape, every zoom level) get the end-to-end cases'
# cost, so that a parallel run starts them early instead of ending on them. A name that is
# gone is passed over.
foreach(name IN ITEMS
    RandomSession.KeepsThePointerAndEveryCellSound
    Connected.LargeShapeIsPickedUpWhole
    LiveView.ALineWhereNothingAnswersEndsItSayingWhatToCheck
    LiveView.ABurstOfChangesGivesAtMostTwoTransfersAndTheLastState
    LiveView.TheServerGetsTheVariableAndTheCommandThatShowsIt
    LiveViewCommand.ThePagesTopLeftGoesAndAFailingLineEndsItWithOneMessage
    Zoom.EveryLevelInTurnAndBackLosesNothing
    PictureDecoders.EveryLosslessFormatGivesThePngsGrey
    SendRegion.ARegionLargerThanTheCalculatorsScreenAsksFirst
    ReceiveRegion.EnterAloneWaitsForTheCalculatorAndAGrobOpensAsALoadDoes
    JournalTest.AKillAtAnyMomentOfAWriteLeavesTheJournalBeforeOrAfterIt)
  set_tests_properties(${name} PROPERTIES COST 100)
endforeach()
