// The 138 engine parameters as one table: number, six-letter name, kind
// (INT integer, DBL double, SPC special), integer default, minimum and
// maximum, then double default, minimum and maximum. A maximum of -1 means
// no upper limit. Both the working settings of the work area and the
// descriptor table used by SET, the configuration file and the critical
// parameter test are derived from this one list.
#pragma once

#define TEVRO_ENGINE_PARAMETERS(X) \
  X(1, ILFTOL, DBL, 0, 0, 0, 3e-6, 1e-16, -1.0) /* initial linear feasibility tolerance */ \
  X(2, FLFTOL, DBL, 0, 0, 0, 1e-7, 1e-16, -1.0) /* final linear feasibility tolerance */ \
  X(3, INFTOL, DBL, 0, 0, 0, 0.001, 0.0, -1.0) /* initial nonlinear feasibility tolerance */ \
  X(4, FNFTOL, DBL, 0, 0, 0, 1e-6, 0.0, -1.0) /* final nonlinear feasibility tolerance */ \
  X(5, RELINT, DBL, 0, 0, 0, 8e-6, 1e-32, 1.0) /* relative integrality tolerance */ \
  X(6, NOPTOL, DBL, 0, 0, 0, 1e-7, 0.0, 1.0) /* nonlinear optimality tolerance */ \
  X(7, ITRSLW, INT, 5, 2, -1, 0.0, 0.0, 0.0) /* iteration limit for slow progress */ \
  X(8, DERCMP, INT, 0, 0, 4, 0.0, 0.0, 0.0) /* derivatives (0 automatic, 1 backward analytic, 2 forward analytic, 3 central differences, 4 forward differences) */ \
  X(9, ITRLIM, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* iteration limit (0 none) */ \
  X(10, TIMLIM, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* solver time limit in seconds (0 none) */ \
  X(11, OBJCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* objective cuts */ \
  X(12, MXMEMB, INT, 32, 1, -1, 0.0, 0.0, 0.0) /* size of the per-run heap in megabytes  */ \
  X(13, CUTAPP, INT, 2, 0, 2, 0.0, 0.0, 0.0) /* cut application (0 root only, 1 all nodes, 2 solver chooses) */ \
  X(14, ABSINT, DBL, 0, 0, 0, 1e-6, 1e-32, 1.0) /* absolute integrality tolerance */ \
  X(15, HEURIS, INT, 3, 0, 100, 0.0, 0.0, 0.0) /* integer heuristic level (0 none, 100 most) */ \
  X(16, HURDLE, SPC, 0, 0, 1, 0.0, 0.0, 0.0) /* integer hurdle value, or NONE */ \
  X(17, IPTOLA, DBL, 0, 0, 0, 0.0, 0.0, -1.0) /* integer absolute optimality tolerance */ \
  X(18, IPTOLR, DBL, 0, 0, 0, 1e-5, 0.0, 1.0) /* integer relative optimality tolerance */ \
  X(19, TIM2RL, INT, 100, 0, -1, 0.0, 0.0, 0.0) /* seconds before the relative optimality tolerance applies */ \
  X(20, NODESL, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* node selection (0 automatic, 1 depth first, 2 worst bound, 3 best bound) */ \
  X(21, LENPAG, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* terminal page length (0 no paging) */ \
  X(22, LINLEN, INT, 85, 64, 800, 0.0, 0.0, 0.0) /* terminal page width in characters */ \
  X(23, TERSEO, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* output level (0 verbose, 1 terse, 2 errors only, 3 nothing) */ \
  X(24, STAWIN, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* status window (desktop host) */ \
  X(25, SPLASH, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* splash screen (desktop host) */ \
  X(26, OROUTE, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* route output to the command window (desktop host) */ \
  X(27, WNLINE, INT, 800, 200, -1, 0.0, 0.0, 0.0) /* maximum command window lines (desktop host) */ \
  X(28, WNTRIM, INT, 400, 100, -1, 0.0, 0.0, 0.0) /* minimum command window lines (desktop host) */ \
  X(29, STABAR, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* status bar (desktop host) */ \
  X(30, FILFMT, INT, 1, 0, 2, 0.0, 0.0, 0.0) /* model file format (desktop host) */ \
  X(31, TOOLBR, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* toolbar (desktop host) */ \
  X(32, CHKDUP, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* check for model names duplicated in data */ \
  X(33, ECHOIN, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* echo command input to the terminal */ \
  X(34, ERRDLG, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* route errors to a dialog box (desktop host) */ \
  X(35, USEPNM, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* allow direct use of set members in formulas */ \
  X(36, NSTEEP, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* steepest-edge selection for nonlinear models */ \
  X(37, NCRASH, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* crash for a good starting point */ \
  X(38, NSLPDR, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* SLP search direction for nonlinear models */ \
  X(39, SELCON, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* selective constraint evaluation */ \
  X(40, PRBLVL, INT, 0, 0, 7, 0.0, 0.0, 0.0) /* integer probing level (0 automatic, 1 none, 7 high) */ \
  X(41, SOLVEL, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* linear solver (0 automatic, 1 primal, 2 dual, 3 barrier) */ \
  X(42, REDUCE, INT, 2, 0, 2, 0.0, 0.0, 0.0) /* reduce linear models (0 no, 1 yes, 2 automatic) */ \
  X(43, SCALEM, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* scale linear models */ \
  X(44, PRIMPR, INT, 0, 0, 2, 0.0, 0.0, 0.0) /* primal pricing (0 automatic, 1 devex, 2 partial) */ \
  X(45, DUALPR, INT, 0, 0, 4, 0.0, 0.0, 0.0) /* dual pricing (0 automatic, 1 Dantzig, 2 steepest edge, 3 devex, 4 approximate devex) */ \
  X(46, DUALCO, INT, 1, 0, 3, 0.0, 0.0, 0.0) /* dual computations (0 none, 1 prices, 2 prices and ranges, 3 prices at the optimum only) */ \
  X(47, RCMPSN, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* R/C type names when reading MPS files */ \
  X(48, MREGEN, INT, 2, 0, 2, 0.0, 0.0, 0.0) /* model regeneration (0 when the model changed, 1 also when it has external data, 2 always) */ \
  X(49, BRANDR, INT, 0, 0, 2, 0.0, 0.0, 0.0) /* branch direction (0 both, 1 up, 2 down) */ \
  X(50, BRANPR, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* branch priority (0 automatic, 1 binary variables first) */ \
  X(51, CUTOFF, DBL, 0, 0, 0, 1e-9, 0.0, -1.0) /* solution values smaller than this are cut off */ \
  X(52, STRONG, INT, 10, 0, -1, 0.0, 0.0, 0.0) /* strong branching level */ \
  X(53, REOPTB, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* warm-start LP solver in integer models (0 automatic, 1 primal, 2 dual, 3 barrier) */ \
  X(54, REOPTX, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* cold-start LP solver in integer models (same codes) */ \
  X(55, MAXCTP, INT, 100, 0, -1, 0.0, 0.0, 0.0) /* maximum cut passes at the top node */ \
  X(56, RCTLIM, DBL, 0, 0, 0, 0.75, 0.0, -1.0) /* relative cuts limit */ \
  X(57, GUBCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* GUB cuts */ \
  X(58, FLWCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* flow cuts */ \
  X(59, LFTCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* lift cuts */ \
  X(60, PLOCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* plant location cuts */ \
  X(61, DISCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* disaggregation cuts */ \
  X(62, KNPCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* knapsack cover cuts */ \
  X(63, LATCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* lattice cuts */ \
  X(64, GOMCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* Gomory cuts */ \
  X(65, COFCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* coefficient reduction cuts */ \
  X(66, GCDCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* greatest common divisor cuts */ \
  X(67, SCLRLM, INT, 1000, 0, -1, 0.0, 0.0, 0.0) /* syntax colouring line limit (desktop host) */ \
  X(68, SCLRDL, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* syntax colouring delay (desktop host) */ \
  X(69, PRNCLR, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* parenthesis colouring (desktop host) */ \
  X(70, MULTIS, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* nonlinear multistart attempts (0 automatic) */ \
  X(71, USEQPR, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* quadratic recognition */ \
  X(72, GLOBAL, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* global solver for nonlinear models */ \
  X(73, LNRISE, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* linearization (0 automatic, 1 none, 2 math, 3 math and logic) */ \
  X(74, LNBIGM, DBL, 0, 0, 0, 1e5, 0.0, -1.0) /* linearization big M */ \
  X(75, LNDLTA, DBL, 0, 0, 0, 1e-6, 0.0, -1.0) /* linearization delta */ \
  X(76, BASCTS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* basis cuts */ \
  X(77, MAXCTR, INT, 2, 0, -1, 0.0, 0.0, 0.0) /* maximum cut passes in the tree */ \
  X(78, HUMNTM, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* minimum heuristic time in seconds */ \
  X(79, DECOMP, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* matrix decomposition */ \
  X(80, GLBOPT, DBL, 0, 0, 0, 1e-5, 0.0, 1.0) /* global solver optimality tolerance */ \
  X(81, GLBDLT, DBL, 0, 0, 0, 1e-7, 0.0, -1.0) /* global solver delta tolerance */ \
  X(82, GLBVBD, DBL, 0, 0, 0, 1e10, 0.0, -1.0) /* global solver variable bound limit */ \
  X(83, GLBUBD, INT, 2, 0, 2, 0.0, 0.0, 0.0) /* global solver bound use (0 none, 1 all, 2 some) */ \
  X(84, GLBBRN, INT, 5, 0, 5, 0.0, 0.0, 0.0) /* global solver branching selection */ \
  X(85, GLBBXS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* global solver box selection (0 depth first, 1 worst bound) */ \
  X(86, GLBREF, INT, 3, 0, 3, 0.0, 0.0, 0.0) /* global solver reformulation level (0 none, 3 most) */ \
  X(87, SUBOUT, INT, 2, 0, 3, 0.0, 0.0, 0.0) /* fixed-variable reduction (0 no, 1 yes, 2 always but linear only with global or multistart, 3 linear only) */ \
  X(88, NLPVER, INT, 3, 3, 4, 0.0, 0.0, 0.0) /* nonlinear solver version (3 or 4) */ \
  X(89, DBGCLD, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* DEBUG cold-start solver (0 automatic, 1 primal, 2 dual, 3 barrier) */ \
  X(90, DBGWRM, INT, 0, 0, 3, 0.0, 0.0, 0.0) /* DEBUG warm-start solver (same codes) */ \
  X(91, LCRASH, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* crash for a good starting point */ \
  X(92, BCROSS, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* vertex crossover after the barrier solver */ \
  X(93, LOWMEM, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* favour lower memory use */ \
  X(94, FILOUT, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* fill workbook ranges and databases on output */ \
  X(95, DBGLVL, INT, 15, 1, 15, 0.0, 0.0, 0.0) /* DEBUG analysis level (1 little, 15 all) */ \
  X(96, UNARYM, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* unary minus priority (1 high, 0 low) */ \
  X(97, LINEAR, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* assume the model is linear */ \
  X(98, LOPTOL, DBL, 0, 0, 0, 1e-7, 1e-16, -1.0) /* linear optimality tolerance */ \
  X(99, SECORD, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* second-order derivatives */ \
  X(100, NONNEG, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* variables default to non-negative */ \
  X(101, BIGMVL, DBL, 0, 0, 0, 1e8, 10.0, -1.0) /* big M coefficient magnitude for integer models */ \
  X(102, KILLSC, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* stop scripts on iteration or time limits */ \
  X(103, TATSLV, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* time limit of `@SOLVE` in seconds (0 none) */ \
  X(104, KBESTS, INT, 1, 1, -1, 0.0, 0.0, 0.0) /* number of K-best integer solutions */ \
  X(105, LCORES, INT, 1, 1, 4, 0.0, 0.0, 0.0) /* number of concurrent LP solvers */ \
  X(106, LCORE1, INT, 1, 1, 3, 0.0, 0.0, 0.0) /* LP solver of concurrent slot 1 (1 primal 1, 2 dual, 3 barrier, 4 primal 2) */ \
  X(107, LCORE2, INT, 2, 1, 4, 0.0, 0.0, 0.0) /* LP solver of concurrent slot 2 (same codes) */ \
  X(108, LCORE3, INT, 3, 1, 4, 0.0, 0.0, 0.0) /* LP solver of concurrent slot 3 (same codes) */ \
  X(109, LCORE4, INT, 4, 1, 4, 0.0, 0.0, 0.0) /* LP solver of concurrent slot 4 (same codes) */ \
  X(110, SCALEW, DBL, 0, 0, 0, 1e12, 0.0, -1.0) /* coefficient ratio limit for the scaling warning */ \
  X(111, REFRAQ, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* basis refactorisation frequency (0 automatic, else iterations) */ \
  X(112, SPSMSZ, INT, 2, 1, -1, 0.0, 0.0, 0.0) /* default stochastic sample size per stage */ \
  X(113, SPSCON, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* sample continuous distributions only */ \
  X(114, SPSEED, INT, 1031, 1, -1, 0.0, 0.0, 0.0) /* stochastic random number seed */ \
  X(115, SPMTHD, INT, 0, 0, 4, 0.0, 0.0, 0.0) /* stochastic solve method (0 automatic, 1 deterministic equivalent, 2 Benders) */ \
  X(116, SPEXPV, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* calculate all stochastic expected values */ \
  X(117, SPMAXS, INT, 40000, -1, -1, 0.0, 0.0, 0.0) /* scenarios before automatic sampling (-1 no limit) */ \
  X(118, PRECIS, INT, 7, 1, 17, 0.0, 0.0, 0.0) /* digits of precision in standard reports */ \
  X(119, LOOPOP, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* loop optimisation during compilation */ \
  X(120, HEUCUT, INT, 0, 0, 2, 0.0, 0.0, 0.0) /* heuristics cutoff (0 automatic, 1 time, 2 iterations) */ \
  X(121, NUMBIN, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* histogram bins (0 automatic) */ \
  X(122, SPBIGM, DBL, 0, 0, 0, 1e8, 0.0, -1.0) /* stochastic solver big M coefficient */ \
  X(123, NSLPSV, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* SLP solver for nonlinear models */ \
  X(124, FORCEB, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* enforce variable bounds in CALC and DATA sections */ \
  X(125, NTHRDS, INT, 1, 0, -1, 0.0, 0.0, 0.0) /* number of threads (0 all cores) */ \
  X(126, MTMODE, INT, -1, -1, 4, 0.0, 0.0, 0.0) /* thread mode (-1 automatic, 0 solver threads off, 1 prefer parallel, 2 parallel only, 3 prefer concurrent, 4 concurrent only) */ \
  X(127, BNPBLK, INT, 0, -1, -1, 0.0, 0.0, 0.0) /* branch-and-price blocks (-1 by rows, 0 off, 1 user-defined, more than 1 number of blocks) */ \
  X(128, BNPHEU, INT, 1, 1, 2, 0.0, 0.0, 0.0) /* block-finding heuristic (1 or 2) */ \
  X(129, REPROD, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* favour reproducibility */ \
  X(130, STARTP, DBL, 0, 0, 0, 1.2345678, -1e30, 1e30) /* default starting-point value */ \
  X(131, HRDLMS, SPC, 0, 0, 1, 0.0, 0.0, 0.0) /* multistart hurdle value, or NONE */ \
  X(132, SOLVLG, INT, 0, 0, -1, 0.0, 0.0, 0.0) /* solver log output level */ \
  X(133, SPSCEN, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* scenario solution reports for stochastic models */ \
  X(134, XSOLVR, SPC, 0, 0, 6, 0.0, 0.0, 0.0) /* external solver code (0 none), with the external solver module name */ \
  X(135, CLRAPI, INT, 0, 0, 1, 0.0, 0.0, 0.0) /* 1: the solver-library environment is created anew at each model generation */ \
  X(136, SPERRC, INT, 1, 0, 1, 0.0, 0.0, 0.0) /* 1: stochastic declarations are tested for errors at generation */ \
  X(137, BASEYR, INT, 1900, -1000000000, -1, 0.0, 0.0, 0.0) /* base year of the engine's date and time functions */ \
  X(138, IPSTRT, INT, 7, -1, 9, 0.0, 0.0, 0.0) /* starting-point mode of solves (below 1 no starting point; 9 means 7 for models without integer variables and 8 otherwise) */ \

