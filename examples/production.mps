* Production plan: two products made on two machines; maximise profit.
*   max 40 chairs + 30 tables
*   assembly:  2 chairs + 1 tables <= 100 hours
*   finishing: 1 chairs + 1 tables <=  80 hours
*   tables <= 40
* Optimum: chairs 30, tables 40, profit 2400.
NAME          PRODUCTION
OBJSENSE
    MAX
ROWS
 N  PROFIT
 L  ASSEMBLY
 L  FINISH
COLUMNS
    CHAIRS    PROFIT            40   ASSEMBLY           2
    CHAIRS    FINISH             1
    TABLES    PROFIT            30   ASSEMBLY           1
    TABLES    FINISH             1
RHS
    RHS       ASSEMBLY         100   FINISH            80
BOUNDS
 UP BND       TABLES            40
ENDATA
